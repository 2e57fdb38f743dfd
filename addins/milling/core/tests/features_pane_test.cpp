// CFeaturesPane: the tree it builds from a job (texts, order, the active
// operation bold, hidden features marked), the popup menus of a right click
// and the actions of their items, as tables against the job.
#include <gtest/gtest.h>

#include "addins/milling/core/panes/features_pane.h"
#include "addins/milling/core/tests/fake_pane_controls.h"
#include "addins/milling/core/tests/fake_panel.h"
#include "addins/milling/core/tests/strimo_test_support.h"
#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/pocketfeature.h"
#include "platform/controls/commctrl.h"

namespace {

using Lines = std::vector<std::string>;
using Calls = std::vector<nuvex::user::testing::Delivered>;
using nuvex::user::testing::Expect;

// A row of an item added to the popup menu.
Expect MenuItem(LONG flags, LONG id, const char* text) { return DocumentCall("AddPopupMenuItem", flags, id, text); }

class FeaturesPaneTest : public StrimoTest {
protected:
    void SetUp() override
    {
        StrimoTest::SetUp();
        m_panelDocument = std::make_unique<PanelDocument>(m_document->GetHostDocument());
        m_job = FindMillingJob(m_document->GetHostDocument());
        ASSERT_NE(m_job, nullptr);
        // Delete asks first; the person's answer is `deleteAnswer`.
        SetDialogAnswerHook([this](const DialogRequest& request) -> std::optional<DialogAnswer> {
            questions.push_back(request.text);
            return DialogAnswer{deleteAnswer, "", 0};
        });
    }
    void TearDown() override
    {
        SetDialogAnswerHook(nullptr);
        if (m_pane != nullptr)
            m_pane->Release();
        m_panelDocument.reset();
        StrimoTest::TearDown();
    }

    // Two operations as a drawing read from a file has them before its view
    // shows: "Roughing" with a pocket and a hidden contour, "Finishing"
    // (active) with a contour.
    void FillJob()
    {
        auto roughing = std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "Roughing",
                                                            CMovePoint{}, false);
        roughing->AddFeature(MakeSquarePocket(40, 10, nullptr));
        roughing->AddFeature(MakeSquareContour(20, nullptr));
        roughing->GetFeature(1)->m_hidden = 1;
        m_job->AddOperation(std::move(roughing), false);
        auto finishing = std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "Finishing",
                                                             CMovePoint{}, false);
        finishing->AddFeature(MakeSquareContour(30, nullptr));
        m_job->AddOperation(std::move(finishing), true);
    }

    // The pane as the host makes it for the page: through the class factory,
    // then Create with the page's tree.
    void MakePane()
    {
        IAddinCommand* pane = nullptr;
        ASSERT_EQ(m_services.strimoFactory->CreateInstance(nullptr, CLSID_FeaturesPane,
                                                           reinterpret_cast<void**>(&pane)),
                  S_OK);
        m_pane = pane;
        ASSERT_EQ(m_pane->Create(m_panelDocument.get(), kPaneFeatures, reinterpret_cast<LONG_PTR>(&m_tree)), S_OK);
    }

    HTREEITEM Root() const { return static_cast<CFeaturesPane*>(m_pane)->RootItem(); }
    HTREEITEM OperationItem(long i) const { return m_job->GetOperation(i)->TreeItem(&m_tree); }
    HTREEITEM FeatureItem(long i, size_t j) const
    {
        const CMillingOperation* operation = m_job->GetOperation(i);
        return operation->FeatureTreeItem(&m_tree, operation->GetFeature(j));
    }

    // A right click on `item` with the hit flags; the popup calls it made.
    Calls RightClick(HTREEITEM item, UINT flags = TVHT_ONITEMLABEL)
    {
        m_tree.hitFlags = flags;
        m_tree.hitItem = item;
        POINT point{12, 34};
        TreeEventRecord record{&m_tree, kTreeEventRightClick, &point};
        m_panelDocument->recorder.Clear();
        LONG result = 0x10000000;
        EXPECT_EQ(m_pane->OnEvent(0x2000000, &record, 1, 0, &result), S_OK);
        EXPECT_EQ(result, 0);
        return m_panelDocument->recorder.Calls();
    }
    Calls Choose(uint32_t item)
    {
        m_panelDocument->recorder.Clear();
        LONG result = 0x10000000;
        EXPECT_EQ(m_pane->OnEvent(0x8000000, &item, 1, 0, &result), S_OK);
        EXPECT_EQ(result, 0);
        return m_panelDocument->recorder.Calls();
    }
    // Whether the document's calls were exactly `expected`.
    ::testing::AssertionResult Made(const std::vector<Expect>& expected, const Calls& calls) const
    {
        return m_panelDocument->recorder.Matches(expected, calls);
    }

    std::unique_ptr<PanelDocument> m_panelDocument;
    std::vector<std::string> questions;
    int deleteAnswer = IDYES;
    CMillingJob* m_job = nullptr;
    FakeTree m_tree;
    IAddinCommand* m_pane = nullptr;
};

TEST_F(FeaturesPaneTest, TheTreeShowsTheJobInOrderWithTheActiveOperationBold)
{
    FillJob();
    MakePane();
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(m_tree.At(Root()).text, "Milling 2.5D");
    EXPECT_EQ(m_tree.At(Root()).parent, TVI_ROOT);
    // An operation read from a file keeps its machine in its label, as it
    // had when it was added.
    EXPECT_EQ(m_tree.Children(Root()), (Lines{"Roughing <Power Control CNC>", "Finishing <Power Control CNC>"}));
    // A hidden feature reads " <Hidden>", the text Hide gives it, not the
    // "Phase" of the features' names.
    EXPECT_EQ(m_tree.Children(OperationItem(0)), (Lines{"Phase 1", "Phase 2 <Hidden>"}));
    EXPECT_EQ(m_tree.Children(OperationItem(1)), (Lines{"Phase 1"}));
    EXPECT_TRUE(m_tree.At(Root()).expanded);
    EXPECT_FALSE(m_tree.At(OperationItem(0)).bold);
    EXPECT_FALSE(m_tree.At(OperationItem(0)).expanded);
    EXPECT_TRUE(m_tree.At(OperationItem(1)).bold);
    EXPECT_TRUE(m_tree.At(OperationItem(1)).expanded);

    // The job knows the tree: what comes later gets its items from the job.
    m_job->GetOperation(0)->AddFeature(MakeSquareContour(5, nullptr));
    EXPECT_EQ(m_tree.Children(OperationItem(0)), (Lines{"Phase 1", "Phase 2 <Hidden>", "Phase 3"}));
    long operation = -2, feature = -2;
    EXPECT_TRUE(m_job->FindTreeItem(&m_tree, FeatureItem(0, 1), &operation, &feature));
    EXPECT_EQ(operation, 0);
    EXPECT_EQ(feature, 1);
}

// A drawing read again in place of what it held (Save answered "read the
// file again" after another program wrote it): the views' panes are made
// again for its page's tree, which then shows the job as the file holds it,
// once, without the items of the job that went.
TEST_F(FeaturesPaneTest, ADrawingReadAgainShowsItsJobOnceInTheSameTree)
{
    FillJob();
    const std::string file = m_folder.Path() + "/part.nvx";
    ASSERT_TRUE(m_document->OnSaveDocument(file.c_str()));
    MakePane();
    m_job->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), true);
    ASSERT_EQ(m_tree.Children(Root()).size(), 3u);

    ASSERT_TRUE(m_document->OnOpenDocument(file.c_str()));
    m_job = FindMillingJob(m_document->GetHostDocument());
    ASSERT_EQ(m_pane->Create(m_panelDocument.get(), kPaneFeatures, reinterpret_cast<LONG_PTR>(&m_tree)), S_OK);
    EXPECT_EQ(m_tree.Children(TVI_ROOT), Lines{"Milling 2.5D"});
    EXPECT_EQ(m_tree.Children(Root()), (Lines{"Roughing <Power Control CNC>", "Finishing <Power Control CNC>"}));
    EXPECT_EQ(m_tree.Children(OperationItem(0)), (Lines{"Phase 1", "Phase 2 <Hidden>"}));
    EXPECT_TRUE(m_tree.At(OperationItem(1)).bold);
}

TEST_F(FeaturesPaneTest, ANewDocumentShowsTheRootAlone)
{
    MakePane();
    EXPECT_EQ(m_tree.Children(TVI_ROOT), Lines{"Milling 2.5D"});
    EXPECT_TRUE(m_tree.Children(Root()).empty());
}

// What a right click offers, by the item under the mouse and the hit flags.
TEST_F(FeaturesPaneTest, ARightClickOffersTheItemsOfWhatWasHit)
{
    FillJob();
    MakePane();
    struct Case {
        const char* name;
        HTREEITEM item;
        UINT flags;
        std::vector<Expect> popup;
    };
    const Expect open = DocumentCall("CreatePopupMenu");
    const Expect separator = MenuItem(2048, 0, "");
    const Expect track = DocumentCall("TrackPopupMenu", 0, 112, 234);
    const std::vector<Expect> operationMenu = {open, MenuItem(0, 0, "Set Active"), separator,
                                               MenuItem(0, 1, "Delete"), track};
    const Case cases[] = {
        {"operation label", OperationItem(0), TVHT_ONITEMLABEL, operationMenu},
        {"operation icon", OperationItem(1), TVHT_ONITEMICON, operationMenu},
        {"operation state icon", OperationItem(1), TVHT_ONITEMSTATEICON, operationMenu},
        {"visible feature", FeatureItem(0, 0), TVHT_ONITEMLABEL,
         {open, MenuItem(0, 101, "Hide"), separator, MenuItem(0, 103, "Delete"), track}},
        {"hidden feature", FeatureItem(0, 1), TVHT_ONITEMLABEL,
         {open, MenuItem(0, 102, "Show"), separator, MenuItem(0, 103, "Delete"), track}},
        {"root", Root(), TVHT_ONITEMLABEL, {}},
        {"beside the label", OperationItem(0), TVHT_ONITEMINDENT, {}},
        {"on the button", OperationItem(0), TVHT_ONITEMBUTTON, {}},
        {"no item", nullptr, TVHT_ONITEMLABEL, {}},
        {"an item the job does not know", reinterpret_cast<HTREEITEM>(999), TVHT_ONITEMLABEL, {}},
    };
    m_tree.screenOrigin = {100, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Made(c.popup, RightClick(c.item, c.flags)));
    }
}

TEST_F(FeaturesPaneTest, SetActiveMovesTheBoldAndRefillsTheNcCode)
{
    FillJob();
    FakeRichEdit nc;
    m_job->SetNcCodeControl(&nc);
    MakePane();
    RightClick(OperationItem(0));
    EXPECT_TRUE(Made({DocumentCall("Redraw")}, Choose(kFeaturesItemSetActive)));
    EXPECT_EQ(m_job->GetActiveOperation(), 0);
    EXPECT_TRUE(m_tree.At(OperationItem(0)).bold);
    EXPECT_FALSE(m_tree.At(OperationItem(1)).bold);
    ASSERT_GE(nc.rows.size(), 2u);
    EXPECT_EQ(nc.rows[0], "Operation 1");
}

TEST_F(FeaturesPaneTest, HideAndShowRelabelTheFeature)
{
    FillJob();
    MakePane();
    RightClick(FeatureItem(1, 0));
    EXPECT_TRUE(Made({DocumentCall("Redraw")}, Choose(kFeaturesItemHide)));
    EXPECT_EQ(m_job->GetOperation(1)->GetFeature(0)->m_hidden, 1);
    EXPECT_EQ(m_tree.At(FeatureItem(1, 0)).text, "Phase 1 <Hidden>");
    // The menu follows the new state.
    const Calls menu = RightClick(FeatureItem(1, 0));
    ASSERT_GE(menu.size(), 2u);
    EXPECT_TRUE(m_panelDocument->recorder.Fits(MenuItem(0, 102, "Show"), menu[1]))
        << m_panelDocument->recorder.Describe(menu);
    EXPECT_TRUE(Made({DocumentCall("Redraw")}, Choose(kFeaturesItemShow)));
    EXPECT_EQ(m_job->GetOperation(1)->GetFeature(0)->m_hidden, 0);
    EXPECT_EQ(m_tree.At(FeatureItem(1, 0)).text, "Phase 1");
}

TEST_F(FeaturesPaneTest, DeletingAFeatureRefillsTheActiveOperationsCode)
{
    FillJob();
    FakeRichEdit nc;
    m_job->SetNcCodeControl(&nc);
    MakePane();
    const int refills = nc.refills;
    // A feature of the operation that is not active: the pane still shows
    // the active operation's program.
    RightClick(FeatureItem(0, 0));
    EXPECT_TRUE(Made({DocumentCall("Redraw")}, Choose(kFeaturesItemDeleteFeature)));
    EXPECT_EQ(m_job->GetOperation(0)->GetFeatureCount(), 1u);
    EXPECT_EQ(m_tree.Children(OperationItem(0)), Lines{"Phase 2 <Hidden>"});
    EXPECT_EQ(nc.refills, refills + 1);
    ASSERT_FALSE(nc.rows.empty());
    EXPECT_EQ(nc.rows[0], "Operation 2");
    // A second choice without a new right click finds nothing to delete.
    EXPECT_TRUE(Made({}, Choose(kFeaturesItemDeleteFeature)));
    EXPECT_EQ(m_job->GetOperation(0)->GetFeatureCount(), 1u);
}

TEST_F(FeaturesPaneTest, DeletingTheOnlyOperationLeavesTheRootAlone)
{
    m_job->AddOperation(std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "Only", CMovePoint{}, false),
                        true);
    MakePane();
    RightClick(OperationItem(0));
    EXPECT_TRUE(Made({DocumentCall("Redraw")}, Choose(kFeaturesItemDeleteOperation)));
    EXPECT_EQ(m_job->GetOperationCount(), 0);
    EXPECT_EQ(m_job->GetActiveOperation(), -1);
    EXPECT_TRUE(m_tree.Children(Root()).empty());
    EXPECT_TRUE(Made({}, Choose(kFeaturesItemSetActive)));
}

// Delete asks before it deletes, naming what goes and that it cannot be
// undone; No keeps everything. Every change of the pane marks the drawing
// modified, so that closing it asks whether to save.
TEST_F(FeaturesPaneTest, DeleteAsksAndEveryChangeMarksTheDrawingModified)
{
    struct Row {
        const char* name;
        long operation;
        long feature; // -1: the operation's item
        uint32_t item;
        int answer;
        const char* question; // empty: none asked
        bool changes;
    };
    const Row rows[] = {
        {"delete a feature, No", 0, 0, kFeaturesItemDeleteFeature, IDNO,
         "Delete the feature \"Phase 1\" of \"Roughing\"?\n\nThe deletion cannot be undone.", false},
        {"delete an operation, No", 0, -1, kFeaturesItemDeleteOperation, IDNO,
         "Delete the operation \"Roughing\" with its 2 features?", false},
        {"delete a feature, Yes", 0, 0, kFeaturesItemDeleteFeature, IDYES, "Delete the feature", true},
        {"delete an operation, Yes", 0, -1, kFeaturesItemDeleteOperation, IDYES, "Delete the operation", true},
        {"hide", 1, 0, kFeaturesItemHide, IDYES, "", true},
        {"show a hidden feature", 0, 1, kFeaturesItemShow, IDYES, "", true},
        {"set another operation active", 0, -1, kFeaturesItemSetActive, IDYES, "", true},
        {"set the active operation active", 1, -1, kFeaturesItemSetActive, IDYES, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh job in a document saved just now.
        while (m_job->GetOperationCount() > 0)
            m_job->DeleteOperation(0);
        FillJob();
        if (m_pane != nullptr)
            m_pane->Release();
        m_pane = nullptr;
        m_tree.items.clear();
        MakePane();
        const long operations = m_job->GetOperationCount();
        const size_t features = m_job->GetOperation(row.operation)->GetFeatureCount();
        m_document->SetModifiedFlag(FALSE);
        questions.clear();
        deleteAnswer = row.answer;

        RightClick(row.feature < 0 ? OperationItem(row.operation) : FeatureItem(row.operation, size_t(row.feature)));
        Choose(row.item);

        if (*row.question == '\0') {
            EXPECT_TRUE(questions.empty());
        } else {
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_EQ(questions[0].rfind(row.question, 0), 0u) << questions[0];
        }
        EXPECT_EQ(m_document->IsModified() != FALSE, row.changes);
        if (row.answer == IDNO) {
            EXPECT_EQ(m_job->GetOperationCount(), operations);
            EXPECT_EQ(m_job->GetOperation(row.operation)->GetFeatureCount(), features);
        }
    }
}

TEST_F(FeaturesPaneTest, OtherEventsAndItemsDoNothing)
{
    FillJob();
    MakePane();
    LONG result = 0x10000000;
    EXPECT_EQ(m_pane->OnEvent(0x1, nullptr, 1, 0, &result), S_OK);
    EXPECT_EQ(result, 0);
    TreeSelectionChange change{nullptr, OperationItem(0)};
    TreeEventRecord record{&m_tree, kTreeEventSelectionChanged, &change};
    m_panelDocument->recorder.Clear();
    EXPECT_EQ(m_pane->OnEvent(0x2000000, &record, 1, 0, &result), S_OK);
    EXPECT_TRUE(m_panelDocument->recorder.Matches({}));
    RightClick(OperationItem(0));
    // A feature's item after an operation's menu, and an unknown item.
    EXPECT_TRUE(Made({}, Choose(kFeaturesItemHide)));
    EXPECT_TRUE(Made({}, Choose(77)));
    EXPECT_EQ(m_job->GetOperationCount(), 2);
}

// Window > New Window gives the drawing a second Features tree with a pane
// of its own: both trees follow the job, and when either window closes
// (its pane released, its tree destroyed) the other goes on working and
// the job never reaches the destroyed tree again.
TEST_F(FeaturesPaneTest, TwoWindowsTreesFollowTheJobAndEitherMayClose)
{
    struct Case {
        const char* name;
        bool secondCloses;
    };
    const Case cases[] = {{"the second window closes", true}, {"the first window closes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (m_job->GetOperationCount() > 0)
            m_job->DeleteOperation(0);
        FillJob();
        auto first = std::make_unique<FakeTree>();
        auto second = std::make_unique<FakeTree>();
        IAddinCommand* panes[2] = {};
        FakeTree* trees[2] = {first.get(), second.get()};
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(m_services.strimoFactory->CreateInstance(nullptr, CLSID_FeaturesPane,
                                                               reinterpret_cast<void**>(&panes[k])),
                      S_OK);
            panes[k]->AddRef();
            ASSERT_EQ(panes[k]->Create(m_panelDocument.get(), kPaneFeatures, reinterpret_cast<LONG_PTR>(trees[k])),
                      S_OK);
        }
        auto root = [&](int k) { return static_cast<CFeaturesPane*>(panes[k])->RootItem(); };
        auto operationItem = [&](int k, long i) { return m_job->GetOperation(i)->TreeItem(trees[k]); };

        // What the job does later reaches both trees.
        m_job->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), false);
        m_job->GetOperation(2)->AddFeature(MakeSquareContour(5, nullptr));
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(trees[k]->Children(root(k)),
                      (Lines{"Roughing <Power Control CNC>", "Finishing <Power Control CNC>", "Operation 1 <NO MACHINE>"}));
            EXPECT_EQ(trees[k]->Children(operationItem(k, 2)), Lines{"Phase 1"});
        }
        // A popup of the second window's tree acts on the job, and both
        // trees show it.
        trees[1]->hitFlags = TVHT_ONITEMLABEL;
        trees[1]->hitItem = operationItem(1, 0);
        POINT point{5, 5};
        TreeEventRecord record{trees[1], kTreeEventRightClick, &point};
        LONG result = 0;
        panes[1]->OnEvent(0x2000000, &record, 1, 0, &result);
        uint32_t item = kFeaturesItemSetActive;
        panes[1]->OnEvent(0x8000000, &item, 1, 0, &result);
        EXPECT_EQ(m_job->GetActiveOperation(), 0);
        for (int k = 0; k < 2; ++k) {
            EXPECT_TRUE(trees[k]->At(operationItem(k, 0)).bold);
            EXPECT_FALSE(trees[k]->At(operationItem(k, 1)).bold);
        }
        trees[1]->hitItem = m_job->GetOperation(1)->FeatureTreeItem(trees[1], m_job->GetOperation(1)->GetFeature(0));
        panes[1]->OnEvent(0x2000000, &record, 1, 0, &result);
        item = kFeaturesItemHide;
        panes[1]->OnEvent(0x8000000, &item, 1, 0, &result);
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(trees[k]->Children(operationItem(k, 1)), Lines{"Phase 1 <Hidden>"});

        // One window closes: its pane goes, then its tree.
        const int gone = c.secondCloses ? 1 : 0;
        const int stays = 1 - gone;
        panes[gone]->Release();
        panes[gone]->Release();
        (gone == 1 ? second : first).reset();
        ASSERT_EQ(m_job->FeaturesTrees().size(), 1u);
        EXPECT_EQ(m_job->FeaturesTrees()[0].tree, trees[stays]);
        m_job->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), true);
        m_job->GetOperation(3)->AddFeature(MakeSquareContour(6, nullptr));
        m_job->GetOperation(0)->RemoveFeature(0);
        m_job->DeleteOperation(1);
        EXPECT_EQ(trees[stays]->Children(root(stays)),
                  (Lines{"Roughing <Power Control CNC>", "Operation 1 <NO MACHINE>", "Operation 2 <NO MACHINE>"}));
        EXPECT_EQ(trees[stays]->Children(operationItem(stays, 0)), Lines{"Phase 2 <Hidden>"});
        EXPECT_TRUE(trees[stays]->At(operationItem(stays, 2)).bold);
        // The staying window's popups still work.
        trees[stays]->hitFlags = TVHT_ONITEMLABEL;
        trees[stays]->hitItem = operationItem(stays, 0);
        TreeEventRecord staying{trees[stays], kTreeEventRightClick, &point};
        panes[stays]->OnEvent(0x2000000, &staying, 1, 0, &result);
        item = kFeaturesItemDeleteOperation;
        panes[stays]->OnEvent(0x8000000, &item, 1, 0, &result);
        EXPECT_EQ(trees[stays]->Children(root(stays)),
                  (Lines{"Operation 1 <NO MACHINE>", "Operation 2 <NO MACHINE>"}));
        panes[stays]->Release();
        panes[stays]->Release();
        EXPECT_TRUE(m_job->FeaturesTrees().empty());
    }
}

} // namespace
