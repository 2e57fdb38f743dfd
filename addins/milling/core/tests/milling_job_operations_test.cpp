// CMillingJob's operations and features: their names by the least free
// number, and which operation stays active.
#include <gtest/gtest.h>

#include "addins/milling/core/tests/milling_job_fixture.h"
#include "addins/milling/core/tests/strimo_test_support.h"
#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/pocketfeature.h"

namespace {

// A new operation takes the smallest number not in use. Operations 1, 2 and 3 are added; deleting
// index 1 leaves [1, 3]; the next one, appended at index 2, is named "Operation 2" rather than
// "Operation 4".
TEST_F(MillingJobTest, OperationsAreNamedWithTheLeastFreeNumber)
{
    CMillingJob* job = Job();
    for (int i = 0; i < 3; ++i)
        job->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), true);
    EXPECT_EQ(job->GetOperation(0)->m_name, "Operation 1");
    EXPECT_EQ(job->GetOperation(1)->m_name, "Operation 2");
    EXPECT_EQ(job->GetOperation(2)->m_name, "Operation 3");
    job->DeleteOperation(1);
    job->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), true);
    EXPECT_EQ(job->GetOperation(2)->m_name, "Operation 2");
}

// Trace: a contour becomes Phase 1 and a pocket Phase 2. Removing index 0 leaves [Phase 2], so the
// new contour takes the free number 1 and is appended after it.
TEST_F(MillingJobTest, FeaturesAreNamedPhaseByTheLeastFreeNumber)
{
    CMillingJob* job = Job();
    job->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), true);
    CMillingOperation& operation = *job->GetOperation(0);
    operation.AddFeature(std::make_unique<CContourFeature>());
    operation.AddFeature(std::make_unique<CPocketFeature>());
    operation.RemoveFeature(0);
    operation.AddFeature(std::make_unique<CContourFeature>());
    ASSERT_EQ(operation.GetFeatureCount(), 2u);
    EXPECT_EQ(operation.GetFeature(0)->m_name, "Phase 2");
    EXPECT_EQ(operation.GetFeature(1)->m_name, "Phase 1");
    // The operation takes the job's host document once it is added to the job.
    EXPECT_EQ(operation.GetHostDocument(), Host());
}

// Which operation is active after each step, by name.
TEST_F(MillingJobTest, TheActiveOperationStaysTheSameOperation)
{
    // answer is checked only for Activate; active is the active operation's name after the step.
    struct Step {
        const char* name;
        enum { Delete, Activate } action;
        long index;
        bool answer; // of Activate
        const char* active; // "" for none
    };
    // Trace: three operations, the last added active. Activating 1 gives Operation 2. Deleting
    // index 0 leaves [2, 3], and deleting index 1 leaves [2]. Two more take names 1 and 3, giving
    // [2, 1, 3], and index 2 is Operation 3. Deleting that active last one makes the new last,
    // Operation 1, active. Deleting index 7 changes nothing, and activating -1 clears the active
    // operation.
    const Step steps[] = {
        {"activate past the end", Step::Activate, 5, false, "Operation 3"},
        {"activate the second", Step::Activate, 1, true, "Operation 2"},
        {"delete one before it", Step::Delete, 0, false, "Operation 2"},
        {"delete one after it", Step::Delete, 1, false, "Operation 2"},
        {"add two, activate the last", Step::Activate, 2, true, "Operation 3"},
        {"delete the active last", Step::Delete, 2, false, "Operation 1"},
        {"delete outside", Step::Delete, 7, false, "Operation 1"},
        {"clear", Step::Activate, -1, true, ""},
    };
    CMillingJob* job = Job();
    for (int i = 0; i < 3; ++i)
        job->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), true);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Only this step adds operations first, both inactive, so it is picked out by its name.
        if (std::string(step.name) == "add two, activate the last") {
            job->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), false);
            job->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), false);
        }
        if (step.action == Step::Activate) {
            EXPECT_EQ(job->SetActiveOperation(step.index), step.answer);
        }
        else
            job->DeleteOperation(step.index);
        // With no active operation, GetOperation gives null, which is compared as an empty name.
        const CMillingOperation* active = job->GetOperation(job->GetActiveOperation());
        EXPECT_EQ(active != nullptr ? active->m_name : std::string(), step.active);
    }
}

} // namespace
