// Errors of the toolpath computations as they reach the command: each one
// names the functions it passed up through and what they were doing there,
// for the log, after what went wrong in the person's own terms.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/curvefeature.h"
#include "addins/milling/features/pocketfeature.h"
#include "addins/milling/features/tests/toolpathtestsupport.h"

namespace {

using namespace toolpathtest;

// A document that cannot create entities.
class CRefusingFactory final : public CMoveEntityFactory {
public:
    // Every line and arc this factory is asked for comes back as an empty pointer; the no_entities
    // cases below expect that to end the computation with EntityCreationFailed.
    ComPtr<IEntityBase> CreateLine(const CMovePoint&, const CMovePoint&) override { return {}; }
    ComPtr<IEntityBase> CreateArc(const CMovePoint&, int, const CMovePoint&, const CMovePoint&, double) override
    {
        return {};
    }
};

// Which feature Compute builds; Curve is the one that goes through ComputeFromChains instead of
// ComputeFromContours.
enum class Kind { Pocket, Contour, Curve };

// A fresh feature is built on each call, so no moves or state carry over from one case to the
// next. The closing Ok{} is reached only for a kind outside the three enumerators.
Status Compute(Kind kind, const std::vector<std::unique_ptr<CCurveList>>& contours, const CMillingParams& params,
           CMoveEntityFactory* factory)
{
    switch (kind) {
    case Kind::Pocket: return CPocketFeature().ComputeFromContours(contours, params, factory);
    case Kind::Contour: return CContourFeature().ComputeFromContours(contours, params, factory);
    case Kind::Curve: return CCurveFeature().ComputeFromChains(contours, params, factory);
    }
    return Ok{};
}

// The two 50 by 50 squares overlap from 25 to 50 on both axes, so their outlines cross; these are
// the 1st and 2nd picked contours named in the crossing cases.
std::vector<std::unique_ptr<CCurveList>> Crossing() { return Make(Rect(0, 0, 50, 50), Rect(25, 25, 75, 75)); }
std::vector<std::unique_ptr<CCurveList>> Plate() { return Make(Rect(0, 0, 60, 40)); }
// The plate with an island whose last point misses its first by 1e-5.
std::vector<std::unique_ptr<CCurveList>> PlateWithOpenIsland()
{
    // The island's fifth point (20, 10.00001) misses its first point (20, 10) by 0.00001. That is
    // the figure and point the open_island cases expect to read in the message.
    return Make(Rect(0, 0, 60, 40), Polygon({{20, 10}, {40, 10}, {40, 30}, {20, 30}, {20, 10.00001}}, false));
}

TEST(ErrorContext, AnErrorNamesWhereItPassed)
{
    CRefusingFactory refusing;
    // topBelowBottom swaps the first two numbers of good; the levels cases expect it to be refused
    // with BadLevels before anything else runs.
    const CMillingParams good = Params(0, -2, 1, 6, 0);
    const CMillingParams topBelowBottom = Params(-5, 0, 1, 6, 0);
    struct Case {
        const char* name;
        Kind kind;
        std::function<std::vector<std::unique_ptr<CCurveList>>()> contours;
        // A reference, bound to good or topBelowBottom, both of which outlive the loop over the
        // cases.
        const CMillingParams& params;
        // Null for the cases whose error comes before any entity is made; only the no_entities
        // cases pass the refusing factory.
        CMoveEntityFactory* factory;
        FeatureError code;
        // The functions, outermost first, and the front of what a person
        // is told.
        const char* trail;
        const char* said;
    };
    // The curve computation has no crossing or open-island case here, only the levels and entity
    // cases.
    const Case cases[] = {
        {"pocket_levels", Kind::Pocket, Plate, topBelowBottom, nullptr, FeatureError::BadLevels,
         "CPocketFeature::ComputeFromContours: levels", "top "},
        {"pocket_crossing", Kind::Pocket, Crossing, good, nullptr, FeatureError::ContoursCross,
         "CPocketFeature::ComputeFromContours: nesting", "the 1st and 2nd picked contours cross at "},
        {"pocket_open_island", Kind::Pocket, PlateWithOpenIsland, good, nullptr, FeatureError::ContourOpen,
         "CPocketFeature::ComputeFromContours: picked contours",
         "the 2nd picked contour is open by 0.00001 at (20, 10.00001)"},
        {"pocket_no_entities", Kind::Pocket, Plate, good, &refusing, FeatureError::EntityCreationFailed,
         "CPocketFeature::ComputeFromContours: walking the levels: WalkLevels", "move "},
        {"contour_levels", Kind::Contour, Plate, topBelowBottom, nullptr, FeatureError::BadLevels,
         "CContourFeature::ComputeFromContours: levels", "top "},
        {"contour_crossing", Kind::Contour, Crossing, good, nullptr, FeatureError::ContoursCross,
         "CContourFeature::ComputeFromContours: nesting", "the 1st and 2nd picked contours cross at "},
        {"contour_open_island", Kind::Contour, PlateWithOpenIsland, good, nullptr, FeatureError::ContourOpen,
         "CContourFeature::ComputeFromContours: picked contours",
         "the 2nd picked contour is open by 0.00001 at (20, 10.00001)"},
        {"contour_no_entities", Kind::Contour, Plate, good, &refusing, FeatureError::EntityCreationFailed,
         "CContourFeature::ComputeFromContours: walking the levels: WalkLevels", "move "},
        {"curve_levels", Kind::Curve, Plate, topBelowBottom, nullptr, FeatureError::BadLevels,
         "CCurveFeature::ComputeFromChains: levels", "top "},
        {"curve_no_entities", Kind::Curve, Plate, good, &refusing, FeatureError::EntityCreationFailed,
         "CCurveFeature::ComputeFromChains: cutting the chains: CutChains", "move "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // c.contours() builds the parts anew for each case, so no case sees parts another case
        // used.
        const Status status = Compute(c.kind, c.contours(), c.params, c.factory);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().code, c.code);
        const std::string& context = status.error().context;
        // The trail must follow " [in " in one bracket, outermost function first. The next check
        // requires that bracket to close the context.
        EXPECT_NE(context.find(std::string(" [in ") + c.trail), std::string::npos) << context;
        EXPECT_EQ(context.back(), ']') << context;
        // rfind with position 0 is a prefix test: the part a person is told must begin with said.
        EXPECT_EQ(PersonContext(status.error()).rfind(c.said, 0), 0u) << context;
        const std::string text = FeatureErrorText(status.error());
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        // Neither a qualified function name nor the bracket of the trail may reach the person's
        // text.
        EXPECT_EQ(text.find("::"), std::string::npos) << "no function reaches the person: " << text;
        EXPECT_EQ(text.find('['), std::string::npos) << text;
    }
}

// The picks' own errors pass through the computation that chains them.
TEST(ErrorContext, APickErrorNamesTheChaining)
{
    const CMillingParams params = Params(0, -2, 1, 6, 0);
    CPocketFeature pocket;
    CContourFeature contour;
    CCurveFeature curve;
    const struct {
        const char* name;
        CMillingFeature* feature;
    } cases[] = {{"pocket", &pocket}, {"contour", &contour}, {"curve", &curve}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With a null document, each feature fails with NoDocument while ComputeFromPicks is
        // chaining the picks.
        const Status status = c.feature->ComputeToolpath(nullptr, params, nullptr, nullptr);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().code, FeatureError::NoDocument);
        EXPECT_NE(status.error().context.find("[in ComputeFromPicks: chaining the picks"), std::string::npos)
            << status.error().context;
    }
}

// What a person reads: the code's message, with the context in brackets.
TEST(ErrorContext, TheTextGivesTheMessageAndTheContext)
{
    // With an empty context the text is the message alone. Passed with "levels" over the detail
    // "step 0" gives the parenthesised " (levels: step 0)" after the message.
    EXPECT_EQ(FeatureErrorText(Error{FeatureError::NoDocument, ""}), FeatureErrorMessage(FeatureError::NoDocument));
    EXPECT_EQ(FeatureErrorText(Passed(Error{FeatureError::BadLevels, "step 0"}, "levels")),
              std::string(FeatureErrorMessage(FeatureError::BadLevels)) + " (levels: step 0)");
}

// The functions an error passes through gather in one bracket after what it
// says, outermost first; the person is told what it says, and a refusal of a
// pick only its sentence.
TEST(ErrorContext, TheTrailStaysOutOfWhatAPersonReads)
{
    struct Case {
        const char* name;
        Error error;
        // Traced is applied in this order, so the last name is outermost and comes first in the
        // bracket. For example, "Inner" then "Outer: doing" gives "[in Outer: doing: Inner]".
        std::vector<const char*> passed; // innermost first
        const char* context;
        const char* person;
        const char* text;
    };
    const std::string levels = FeatureErrorMessage(FeatureError::BadLevels);
    const std::string noDocument = FeatureErrorMessage(FeatureError::NoDocument);
    const Case cases[] = {
        {"detail and two functions", Error{FeatureError::BadLevels, "step 0"}, {"Inner", "Outer: doing"},
         "step 0 [in Outer: doing: Inner]", "step 0", ""},
        {"no detail", Error{FeatureError::NoDocument, ""}, {"Inner", "Outer"}, "[in Outer: Inner]", "", ""},
        {"a detail in brackets of its own", Error{FeatureError::BadLevels, "step [0]"}, {},
         "step [0]", "step [0]", ""},
        {"a pick's refusal", Error{FeatureError::ChainCrossesItself, "the 2nd picked curve crosses itself at (5, 5)"},
         {"CCurveFeature::ComputeFromChains: picked chains"},
         "the 2nd picked curve crosses itself at (5, 5) [in CCurveFeature::ComputeFromChains: picked chains]",
         "the 2nd picked curve crosses itself at (5, 5)", "the 2nd picked curve crosses itself at (5, 5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Error error = c.error;
        for (const char* where : c.passed)
            error = Traced(error, where);
        EXPECT_EQ(error.code, c.error.code);
        EXPECT_EQ(error.context, c.context);
        EXPECT_EQ(PersonContext(error), c.person);
        // An empty expected text means the text is derived: the code's message, followed by " ("
        // person ")" when the person part is not empty.
        if (*c.text != '\0') {
            EXPECT_EQ(FeatureErrorText(error), c.text);
        } else {
            const std::string message = error.code.Message();
            EXPECT_EQ(FeatureErrorText(error), *c.person ? message + " (" + c.person + ")" : message);
        }
    }
    // The index is zero-based. The teens take "th" (10 gives 11th, 11 gives 12th, 111 gives
    // 112th), while 20 gives 21st.
    EXPECT_EQ(PickedName(0, "curve"), "the 1st picked curve");
    EXPECT_EQ(PickedName(1, "curve"), "the 2nd picked curve");
    EXPECT_EQ(PickedName(2, "contour"), "the 3rd picked contour");
    EXPECT_EQ(PickedName(10, "curve"), "the 11th picked curve");
    EXPECT_EQ(PickedName(11, "curve"), "the 12th picked curve");
    EXPECT_EQ(PickedName(20, "curve"), "the 21st picked curve");
    EXPECT_EQ(PickedName(111, "curve"), "the 112th picked curve");
    // Both indices are zero-based, so 0 and 2 give the 1st and 3rd, and the noun takes the plural.
    EXPECT_EQ(PickedPairName(0, 2, "curve"), "the 1st and 3rd picked curves");
}

} // namespace
