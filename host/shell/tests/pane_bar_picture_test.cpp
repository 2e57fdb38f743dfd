// What a docked pane bar with tabbed pages looks like: the gripper with its
// buttons, the sizing edge, the tabs at the bottom and a tree page with the
// items a features pane shows, compared with its reviewed picture.
#include <gtest/gtest.h>

#include "host/shell/controls/panel_tree.h"
#include "host/shell/tests/pane_bar_fixture.h"
#include "platform/controls/commctrl.h"
#include "platform/display/tests/reference_picture.h"
#include "platform/framework/bars/docking.h"

namespace {

// Matches the site's first pane id, the id the view is given.
constexpr UINT kPaneFirst = CDockSite::kPaneFirst;

TEST(PaneBarPicture, ADockedBarWithTabbedPages)
{
    // Starts from an empty window system.
    ResetWindowSystem();
    {
        // Everything made in this block is destroyed before the temporary maps are deleted and the
        // system is reset below.
        DocumentFixture document;
        CDockSite site;
        // A fixed 420 by 320 site, so the picture has a stable size.
        ASSERT_TRUE(site.CreateEx(0, nullptr, "site", WS_POPUP | WS_VISIBLE, 0, 0, 420, 320, nullptr, nullptr));
        CWnd view;
        // The view takes the client pane's id, so the site's bar layout has a window to fill
        // beside the docked bar.
        ASSERT_TRUE(view.Create(nullptr, "view", WS_VISIBLE, CRect(0, 0, 10, 10), &site, kPaneFirst));
        CDockingPaneBar bar(&document.document);
        // The tab control is added before the pages and before Create, in the same order the
        // fixture's Build uses.
        bar.AddTabControl();
        bar.AddPage(Page("Features", kPageTree));
        bar.AddPage(Page("NC code", kPageText));
        bar.AddPage(Page("Parameters", kPageControlPanels));
        ASSERT_TRUE(bar.Create(&site, "Workshop", kPaneBarStyle, 0));
        // Docking is enabled on the bar and on the site before the bar is docked on the left.
        bar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_TOP);
        AfxEnableDocking(&site, CBRS_ALIGN_ANY);
        ASSERT_TRUE(AfxDockControlBar(&site, &bar, AFX_IDW_DOCKBAR_LEFT));

        // The first page is the "Features" tree page.
        ITreeControl& tree = static_cast<CPanelTree*>(bar.Pages()[0].window.get())->ScriptingObject();
        HTREEITEM root = nullptr;
        HTREEITEM phase = nullptr;
        HTREEITEM feature = nullptr;
        tree.InsertItem("Milling 2.5D", TVI_ROOT, TVI_LAST, &root);
        tree.InsertItem("Phase 1", root, TVI_LAST, &phase);
        tree.InsertItem("Pocket 1", phase, TVI_LAST, &feature);
        // No handle is kept for the last item, so nullptr is passed.
        tree.InsertItem("Contour 2", phase, TVI_LAST, nullptr);
        tree.Expand(root, TVE_EXPAND);
        tree.Expand(phase, TVE_EXPAND);
        tree.SetItemState(phase, TVIS_BOLD, TVIS_BOLD);
        // Repaints frames and all children, and the pump lets painting finish before the capture.
        site.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpUntilIdle();
        EXPECT_TRUE(MatchesReferencePicture(site.GetSafeHwnd(), "host/shell/tests/pictures/pane_bar_tabs.png"));
    }
    AfxDeleteTempMaps();
    ResetWindowSystem();
}

} // namespace
