// Move entities made through a document from the entity component: a
// computed toolpath gets one entity per move, and a document that refuses
// creation makes the computation fail without moves.
#include <gtest/gtest.h>

#include <cmath>

#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/documentmoveentities.h"
#include "addins/milling/features/tests/entitycomponentdocument.h"
#include "addins/milling/features/tests/toolpathtestsupport.h"

namespace {

using namespace shapes;
using namespace toolpathtest;

class DocumentMoveEntities : public EntityComponentTest {};

// Whether the entity's point is the move's, in every coordinate: the
// entity is made from the move's numbers, which lose nothing on the way
// but the rounding of the entity's own arithmetic.
::testing::AssertionResult SamePoint(const char* drawnText, const char* movedText, const CMovePoint& drawn,
                                     const CMovePoint& moved)
{
    constexpr double kRounding = 1e-9;
    if (std::abs(drawn.x - moved.x) <= kRounding && std::abs(drawn.y - moved.y) <= kRounding &&
        std::abs(drawn.z - moved.z) <= kRounding)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << drawnText << " (" << drawn.x << ", " << drawn.y << ", " << drawn.z
                                         << ") is not " << movedText << " (" << moved.x << ", " << moved.y << ", "
                                         << moved.z << ")";
}

TEST_F(DocumentMoveEntities, EveryMoveGetsItsEntity)
{
    FactoryDocument document;
    CContourFeature f;
    {
        CDocumentMoveEntityFactory factory(&document);
        ASSERT_TRUE(f.ComputeFromContours(Make(RoundedRect(0, 0, 60, 40, 8)), Params(0, -1, 1, 6, 0), &factory).ok());
    }
    ASSERT_FALSE(f.Moves().empty());
    int arcs = 0;
    for (const CMove& m : f.Moves()) {
        CMoveEntityView view;
        ASSERT_TRUE(ReadMoveEntity(m.entity.Get(), view));
        EXPECT_EQ(view.arc, IsArcMove(m.flag));
        EXPECT_PRED_FORMAT2(SamePoint, view.start, m.start);
        EXPECT_PRED_FORMAT2(SamePoint, view.end, m.end);
        if (view.arc) {
            ++arcs;
            EXPECT_EQ(view.normalZ, IsClockwiseArc(m.flag) ? -1 : 1);
            EXPECT_PRED_FORMAT2(SamePoint, view.centre, m.centre);
        }
    }
    EXPECT_GT(arcs, 0);
}

TEST_F(DocumentMoveEntities, RefusedCreationFailsWithoutMoves)
{
    FactoryDocument document;
    document.refuse = true;
    CDocumentMoveEntityFactory factory(&document);
    CContourFeature f;
    Status status = f.ComputeFromContours(Make(Rect(0, 0, 60, 40)), Params(0, -1, 1, 6, 0), &factory);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code, FeatureError::EntityCreationFailed);
    EXPECT_TRUE(f.Moves().empty());
}

} // namespace
