// The fixture of the CMillingJob tests: a drawing with the add-in, its job,
// a job of two operations, the job's record, and a job made by the class
// factory as the host makes one; a contour feature whose record stays fixed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "addins/milling/core/tests/strimo_test_support.h"
#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/documentmoveentities.h"
#include "addins/milling/features/pocketfeature.h"

// A contour feature with three hand-made moves, independent of the
// toolpath computation, so its record stays fixed; its mill is the shipped
// store's 6 mm one.
inline std::unique_ptr<CMillingFeature> FixedContour(CMoveEntityFactory* factory)
{
    auto feature = std::make_unique<CContourFeature>();
    feature->m_name = "Phase 1";
    feature->m_params.zTop = 1.0;
    feature->m_params.zBottom = -2.0;
    feature->m_params.zSafePlane = 20.0;
    feature->m_params.zEngage = 3.0;
    feature->m_params.tool.diameter = 6.0;
    feature->m_params.tool.length = 60.0;
    feature->m_params.tool.cutLength = 20.0;
    feature->m_params.tool.feedSpeed = 500.0;
    feature->m_params.tool.toolType = 1;
    feature->m_params.tool.name = "Flat end mill 6 mm";
    CMove rapid;
    rapid.flag = kMoveRapid;
    rapid.start = {0, 0, 20};
    rapid.end = {10, 0, 20};
    CMove plunge;
    plunge.flag = kMoveFeedLine;
    plunge.start = rapid.end;
    plunge.end = {10, 0, -2};
    CMove arc;
    arc.flag = kMoveArcCounterClockwise;
    arc.start = plunge.end;
    arc.end = {0, 10, -2};
    arc.centre = {0, 0, -2};
    arc.radius = 10;
    for (const CMove& move : {rapid, plunge, arc})
        EXPECT_TRUE(feature->AppendMove(move, factory).ok());
    return feature;
}

class MillingJobTest : public StrimoTest {
protected:
    IHostDocument* Host() { return m_document->GetHostDocument(); }

    CMillingJob* Job() { return FindMillingJob(Host()); }

    // A job of two operations: the first with the machine and a contour,
    // the second without a machine, inverted, with a pocket; the first is
    // active.
    CMillingJob* TwoOperationJob()
    {
        CMillingJob* job = Job();
        EXPECT_NE(job, nullptr);
        CDocumentMoveEntityFactory factory(Host());
        auto first = std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{1.25, -2.5, 0.1},
                                                         false);
        std::unique_ptr<CMillingFeature> contour = FixedContour(&factory);
        // The speeds its program needs; the fixed record keeps none.
        contour->m_params.tool.plungeSpeed = 120.0;
        contour->m_params.tool.spindleSpeed = 10000.0;
        first->AddFeature(std::move(contour));
        job->AddOperation(std::move(first), true);
        auto second = std::make_unique<CMillingOperation>(CMovePoint{100, 50, 3}, true);
        second->m_name = "Roughing";
        job->AddOperation(std::move(second), false);
        job->GetOperation(1)->AddFeature(MakeSquarePocket(40, 10, &factory));
        return job;
    }

    std::vector<uint8_t> Record(CMillingJob& job)
    {
        uint32_t size = 0;
        EXPECT_EQ(job.GetSize(&size), S_OK);
        std::vector<uint8_t> bytes(size);
        EXPECT_EQ(job.Save(bytes.data()), S_OK);
        return bytes;
    }

    // A job made by the class factory, as the host makes one when it reads
    // a drawing, attached to the document.
    CMillingJob* NewJob()
    {
        IObjectBase* object = nullptr;
        EXPECT_EQ(m_services.strimoFactory->CreateInstance(nullptr, IID_IMillingJob, reinterpret_cast<void**>(&object)),
                  S_OK);
        m_made.push_back(ComPtr<IObjectBase>::Adopt(object));
        object->SetHostDocument(Host());
        return CMillingJob::FromInterface(object);
    }

    std::vector<ComPtr<IObjectBase>> m_made;
};
