// What a person sees of CMillingJob: the extents and origin marker it
// draws, and the Features tree and NC code pane it fills.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "addins/milling/core/tests/fake_pane_controls.h"
#include "addins/milling/core/tests/milling_job_fixture.h"
#include "addins/milling/core/tests/strimo_test_support.h"
#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/pocketfeature.h"

namespace {

// Zoom all asks the job for the box of what it draws: the visible
// features of the active operation, arcs by their bulge, not their ends.
TEST_F(MillingJobTest, TheJobsExtentsAreThoseOfTheActiveOperationsVisibleToolpaths)
{
    CMillingJob* job = TwoOperationJob();
    struct Box {
        double lo[3];
        double hi[3];
    };
    auto extents = [&](Box& box) {
        CVector3 lo;
        CVector3 hi;
        const HRESULT hr = job->GetExtents(&lo, &hi, 0);
        box = Box{{lo.x.GetValue(), lo.y.GetValue(), lo.z.GetValue()}, {hi.x.GetValue(), hi.y.GetValue(), hi.z.GetValue()}};
        return hr;
    };
    // The fixed contour: a rapid at z 20 from (0, 0) to (10, 0), a plunge
    // to z -2, a quarter circle about the origin to (0, 10).
    Box box{};
    ASSERT_EQ(extents(box), S_OK);
    const Box expected{{0.0, 0.0, -2.0}, {10.0, 10.0, 20.0}};
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        EXPECT_NEAR(box.lo[axis], expected.lo[axis], 1e-9);
        EXPECT_NEAR(box.hi[axis], expected.hi[axis], 1e-9);
    }

    // The second operation's pocket, once active, gives its own box.
    ASSERT_TRUE(job->SetActiveOperation(1));
    Box pocket{};
    ASSERT_EQ(extents(pocket), S_OK);
    EXPECT_GT(pocket.hi[0] - pocket.lo[0], 0.0);
    EXPECT_GT(std::abs(pocket.hi[0] - box.hi[0]), 1e-6);

    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"the only feature hidden", [&] {
             job->SetActiveOperation(0);
             job->GetOperation(0)->GetFeature(0)->SetVisible(false);
         }},
        {"no active operation", [&] { job->SetActiveOperation(-1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        CVector3 lo(CReal(7.0), CReal(7.0), CReal(7.0));
        CVector3 hi(CReal(8.0), CReal(8.0), CReal(8.0));
        EXPECT_EQ(job->GetExtents(&lo, &hi, 0), S_FALSE);
        EXPECT_DOUBLE_EQ(lo.x.GetValue(), 7.0) << "nothing written";
        EXPECT_DOUBLE_EQ(hi.y.GetValue(), 8.0) << "nothing written";
    }
    CVector3 only;
    EXPECT_EQ(job->GetExtents(nullptr, &only, 0), E_POINTER);
    EXPECT_EQ(job->GetExtents(&only, nullptr, 0), E_POINTER);
}

TEST_F(MillingJobTest, TheJobDrawsTheActiveOperationsOriginMarker)
{
    CMillingJob* job = Job();
    EXPECT_EQ(job->Draw(nullptr), S_OK);
    job->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), true);
    EXPECT_EQ(job->Draw(nullptr), S_OK);
}

class JobPaneTest : public StrimoTest {};

// With the Features tree known, operations and features get their items:
// "name <machine>" under the root, the active operation bold, features
// under their operation; deleting takes the items away.
TEST_F(JobPaneTest, TheTreeFollowsTheOperationsAndFeatures)
{
    FakeTree tree;
    HTREEITEM root = nullptr;
    tree.InsertItem("Milling 2.5D", nullptr, nullptr, &root);
    CMillingJob* job = FindMillingJob(m_document->GetHostDocument());
    job->SetFeaturesTree(&tree, root);
    job->AddOperation(std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false),
                      true);
    job->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), false);
    EXPECT_EQ(tree.Children(root),
              (std::vector<std::string>{"Operation 1 <Power Control CNC>", "Operation 2 <NO MACHINE>"}));
    EXPECT_TRUE(tree.At(root).expanded);
    HTREEITEM first = job->GetOperation(0)->TreeItem(&tree);
    HTREEITEM second = job->GetOperation(1)->TreeItem(&tree);
    EXPECT_TRUE(tree.At(first).bold);
    EXPECT_FALSE(tree.At(second).bold);

    job->GetOperation(0)->AddFeature(std::make_unique<CContourFeature>());
    job->GetOperation(0)->AddFeature(std::make_unique<CPocketFeature>());
    EXPECT_EQ(tree.Children(first), (std::vector<std::string>{"Phase 1", "Phase 2"}));
    EXPECT_TRUE(tree.At(first).expanded);
    struct Lookup {
        HTREEITEM item;
        bool found;
        long operation, feature;
    };
    const Lookup lookups[] = {
        {root, true, -1, -1},
        {first, true, 0, -1},
        {second, true, 1, -1},
        {job->GetOperation(0)->FeatureTreeItem(&tree, job->GetOperation(0)->GetFeature(1)), true, 0, 1},
        {reinterpret_cast<HTREEITEM>(999), false, -1, -1},
    };
    for (const Lookup& lookup : lookups) {
        long operation = 7, feature = 7;
        EXPECT_EQ(job->FindTreeItem(&tree, lookup.item, &operation, &feature), lookup.found);
        EXPECT_EQ(operation, lookup.operation);
        EXPECT_EQ(feature, lookup.feature);
    }
    job->GetOperation(0)->RemoveFeature(0);
    EXPECT_EQ(tree.Children(first), std::vector<std::string>{"Phase 2"});

    EXPECT_TRUE(job->SetActiveOperation(1));
    EXPECT_FALSE(tree.At(first).bold);
    EXPECT_TRUE(tree.At(second).bold);
    job->DeleteOperation(0);
    EXPECT_EQ(tree.Children(root), std::vector<std::string>{"Operation 2 <NO MACHINE>"});
    EXPECT_TRUE(tree.At(second).bold) << "the same operation stays active and bold";
}

// The NC code pane is refilled when the active operation changes: red,
// protected text, "Operation n" and the numbered program.
TEST_F(JobPaneTest, TheNcCodePaneShowsTheActiveOperationsProgram)
{
    FakeRichEdit pane;
    pane.rows = {"stale"};
    CMillingJob* job = FindMillingJob(m_document->GetHostDocument());
    job->SetNcCodeControl(&pane);
    auto operation = std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false);
    operation->AddFeature(MakeSquareContour(20, nullptr));
    job->AddOperation(std::move(operation), true);
    ASSERT_GE(pane.rows.size(), 3u);
    EXPECT_EQ(pane.rows[0], "Operation 1");
    EXPECT_EQ(pane.rows[1], "Phase 1");
    EXPECT_EQ(pane.format.crTextColor, 0x0000FFu);
    EXPECT_EQ(pane.format.dwMask, 0x40000011u);
    EXPECT_EQ(pane.format.dwEffects, 0x10u);
    job->SetActiveOperation(-1);
    EXPECT_EQ(pane.rows, std::vector<std::string>{"Operation 0"});
}

} // namespace
