// Dragging a grip at the root level: a click on a grip marker starts the
// drag, a typed point places it, and the move is one undo step.
#include <gtest/gtest.h>

#include <cstdio>

#include "host/document/command_engine.h"
#include "host/document/host_entity_set.h"
#include "host/document/tests/document_test_support.h"
#include "igeometry.h"
#include "iselection.h"
#include "objectmodel/entity_defaults.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/selection_set_object.h"
#include "objectmodel/vector3.h"

namespace {

using namespace command_event;

// An entity with two grip points; its data is the points as text. One that
// cannot be copied has its grips moved in place.
enum class Copies { Offered, Refused };
// Reference counting is its own: m_count starts at zero and the object deletes itself when Release
// brings it back to zero, so the first AddRef taken on it is what keeps it alive. Operations it
// does not override come from the CEntityOperationsNotOffered base.
class TestGripEntity : public CEntityOperationsNotOffered<IGeometryEntity> {
public:
    TestGripEntity(CVector3 first, CVector3 second, Copies copies = Copies::Offered)
        : m_points{first, second}, m_copies(copies)
    {
    }
    virtual ~TestGripEntity() = default;

    // All four interfaces it answers get the same IEntityBase pointer, and each success takes one
    // reference.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IObjectBase || iid == IID_IEntityBase || iid == IID_IGeometryEntity) {
            *out = static_cast<IEntityBase*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_count; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        if (--m_count == 0) {
            delete this;
            return 0;
        }
        return m_count;
    }
    // The copy is made with the default Copies::Offered, so a copy can be copied again. With
    // Refused nothing is handed out, and the drag has to move this entity's own points.
    HRESULT STDMETHODCALLTYPE Clone(IObjectBase** copy) override
    {
        if (m_copies == Copies::Refused) {
            *copy = nullptr;
            return E_NOTIMPL;
        }
        *copy = new TestGripEntity(m_points[0], m_points[1]);
        return S_OK;
    }
    // GetSize and Save both go through Text(), so the size matches the bytes written and no
    // terminating zero is saved. For example, points (0,0) and (10,20) give
    // "0.000,0.000;10.000,20.000", which is 25 bytes.
    HRESULT STDMETHODCALLTYPE GetSize(uint32_t* size) override
    {
        *size = static_cast<uint32_t>(Text().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Save(BYTE* buffer) override
    {
        const std::string text = Text();
        std::memcpy(buffer, text.data(), text.size());
        return S_OK;
    }
    // These are the test add-in's ids, which is why the expected records in the tests are built
    // from kTestAddinClsid and kTestObjectIid.
    HRESULT STDMETHODCALLTYPE GetClassIds(CLSID* factory, IID* iid) override
    {
        *factory = kTestAddinClsid;
        *iid = kTestObjectIid;
        return S_OK;
    }
    // Grips are added first then second, the same order as the m_points index that MoveGripPoint
    // takes, so the grip at (5,0) in the tests is index 1.
    HRESULT STDMETHODCALLTYPE GetGripPoints(IPointList* points) override
    {
        for (CVector3& point : m_points) {
            points->Add(&point);
        }
        return S_OK;
    }
    // Only indexes 0 and 1 exist; any other index fails and changes nothing. The third argument is
    // ignored.
    HRESULT STDMETHODCALLTYPE MoveGripPoint(uint32_t index, IVector3* position, BOOL) override
    {
        if (index >= 2) {
            return E_FAIL;
        }
        m_points[index] = CVector3(position);
        return S_OK;
    }

private:
    // Only x and y are written, with three decimals each, so z never affects the saved bytes.
    std::string Text() const
    {
        char text[128];
        std::snprintf(text, sizeof text, "%.3f,%.3f;%.3f,%.3f", m_points[0].x.GetValue(), m_points[0].y.GetValue(),
                      m_points[1].x.GetValue(), m_points[1].y.GetValue());
        return text;
    }
    CVector3 m_points[2];
    Copies m_copies;
    ULONG m_count = 0;
};

// Each call saves the whole document to the same file and returns its bytes, so comparing two
// results compares the document's contents.
std::string Bytes(CNuvexDoc& document, const TempFolder& folder)
{
    const std::string path = folder.File("grip.nvx");
    EXPECT_TRUE(document.OnSaveDocument(path.c_str()));
    return ReadFileBytes(path);
}

// A final plain pick of one record at the root, closed like the view does.
void PickAtRoot(CNuvexDoc& document, IEntityRecord* record)
{
    CSelectionSetObject set;
    set.Add(ObjectIdOf(record));
    ISelectionSet* pointer = &set;
    // The handlers answer through result; EndCommandLevel then closes the pick level with whatever
    // they left in it, in the same order the view uses.
    LONG result = command_result::kNotHandled;
    document.SendCommandEvent(kPickB, &pointer, 1, 1, &result);
    document.EndCommandLevel(kPickB, result, TRUE);
}

// A pick of one record at the root with a final flag and a modifier kind,
// closed like the view does.
void PickAtRoot(CNuvexDoc& document, IEntityRecord* record, LONG final, LONG kind)
{
    CSelectionSetObject set;
    set.Add(ObjectIdOf(record));
    ISelectionSet* pointer = &set;
    LONG result = command_result::kNotHandled;
    // The tests use final 1 with kind 1 for a plain click and final 0 with kind 2 for the ctrl
    // hover.
    document.SendCommandEvent(kPickB, &pointer, final, kind, &result);
    document.EndCommandLevel(kPickB, result, TRUE);
}

// The cursor moves (final 0) or clicks (final 1) at a model point while
// a grip is dragged.
LONG PointAtRoot(CNuvexDoc& document, const CVector3& point, LONG final)
{
    // Each coordinate goes as one record: the double, a flags word left at zero, and padding.
    // Three records carry x, y and z in that order.
    struct EventValueRecord {
        double value;
        uint16_t flags;
        uint8_t padding[6];
    };
    const EventValueRecord records[3] = {
        {point.x.GetValue(), 0, {}}, {point.y.GetValue(), 0, {}}, {point.z.GetValue(), 0, {}}};
    LONG result = command_result::kNotHandled;
    // The const_cast is needed only because the event call takes a non-const pointer.
    document.SendCommandEvent(kModelPoint, const_cast<EventValueRecord*>(records), final, 1, &result);
    document.EndCommandLevel(kModelPoint, result, TRUE);
    // The result is returned so a caller can test bits such as command_result::kCommit.
    return result;
}

// The grip marker shown at a position, or null.
IEntityRecord* MarkerAt(CNuvexDoc& document, const CVector3& position)
{
    // An entry matches only if it is an entity record whose held object is a point at exactly
    // `position`, and the first match wins. The comparison is exact, so `position` must equal the
    // grip point itself.
    for (const CommandObjectEntry& entry : document.GetCommandObjects()) {
        ComPtr<IEntityRecord> shown;
        IUnknown* object = nullptr;
        ComPtr<IPoint3> point;
        CVector3 at;
        if (SUCCEEDED(entry.object->QueryInterface(IID_IEntityRecord, shown.ReceiveVoid())) &&
            SUCCEEDED(shown->GetObject(&object)) && object != nullptr &&
            SUCCEEDED(object->QueryInterface(IID_IPoint3, point.ReceiveVoid())) &&
            SUCCEEDED(point->GetPosition(&at)) && at == position) {
            // The ComPtr releases its reference on return, so the raw pointer stays usable only
            // while the document's command object list holds the record.
            return shown.Get();
        }
    }
    return nullptr;
}

TEST(GripDragTest, APlacedGripIsOneUndoStep)
{
    DocumentFixture fixture;
    TempFolder folder;
    CNuvexDoc& document = fixture.document;
    IEntityRecord* record = MakeHolder(
        static_cast<IEntityBase*>(new TestGripEntity(CVector3(0.0, 0.0, 0.0), CVector3(5.0, 0.0, 0.0))));
    document.AddObject(record);
    // Committing here makes the add step one, so a placed drag must bring the count to exactly 2.
    document.CommitUndoStep();
    const std::string before = Bytes(document, folder);

    PickAtRoot(document, record);
    // The record pick leaves two command objects; the one at index 1 is taken as the marker and
    // checked by its flags.
    ASSERT_EQ(document.GetCommandObjects().size(), 2u);
    ComPtr<IEntityRecord> marker;
    ASSERT_EQ(document.GetCommandObjects()[1].object->QueryInterface(IID_IEntityRecord, marker.ReceiveVoid()), S_OK);
    uint32_t markerFlags = 0;
    marker->GetFlags(&markerFlags);
    EXPECT_EQ(markerFlags, kGripMarkerFlags);

    // Picking the marker starts the drag, after which the document asks only for model points.
    PickAtRoot(document, marker.Get());
    EXPECT_TRUE(document.SelectionHandler().IsDraggingGrip());
    uint32_t kinds = 0;
    document.GetHostDocument()->GetInputKinds(&kinds, 1);
    EXPECT_EQ(kinds, static_cast<uint32_t>(kModelPoint));

    // The second grip (5, 0) is dragged. A typed point places it; no command name
    // is looked up.
    document.ProcessTypedInput("10,20,0", TRUE);
    EXPECT_FALSE(document.SelectionHandler().IsDraggingGrip());
    const std::string after = Bytes(document, folder);
    // The saved file is a leading 1, the single record with grip 1 moved to (10,20), and a
    // trailing 0.
    EXPECT_EQ(after, I32(1) + Record(kTestAddinClsid, kTestObjectIid, "0.000,0.000;10.000,20.000") + I32(0));
    EXPECT_EQ(document.GetUndoStepCount(), 2u);

    // Undo and redo must each give back the exact earlier file bytes, which shows the whole move
    // is one step.
    document.OnEditUndo();
    EXPECT_EQ(Bytes(document, folder), before);
    document.OnEditRedo();
    EXPECT_EQ(Bytes(document, folder), after);
}

TEST(GripDragTest, CancellingADragClearsTheSelectionAndChangesNothing)
{
    DocumentFixture fixture;
    TempFolder folder;
    CNuvexDoc& document = fixture.document;
    IEntityRecord* record = MakeHolder(
        static_cast<IEntityBase*>(new TestGripEntity(CVector3(1.0, 1.0, 0.0), CVector3(2.0, 2.0, 0.0))));
    document.AddObject(record);
    document.CommitUndoStep();
    const std::string before = Bytes(document, folder);
    PickAtRoot(document, record);
    ComPtr<IEntityRecord> marker;
    // Here the marker is taken from index 0 of the command objects.
    document.GetCommandObjects()[0].object->QueryInterface(IID_IEntityRecord, marker.ReceiveVoid());
    PickAtRoot(document, marker.Get());
    // The drag is cancelled before any point is placed, so the file and the undo count of 1 must
    // stay as they were.
    document.CancelCommand();
    EXPECT_FALSE(document.SelectionHandler().IsDraggingGrip());
    EXPECT_TRUE(document.SelectionHandler().GetSelection().empty());
    EXPECT_EQ(Bytes(document, folder), before);
    EXPECT_EQ(document.GetUndoStepCount(), 1u);
}

TEST(GripDragTest, ACancelledDragPutsAPointMovedInPlaceBackWhereTheDragStarted)
{
    struct CancelCase {
        const char* name;
        // Ctrl rests on an object, then on the other grip, during the drag.
        bool ctrlHoverOverTheOtherGrip;
    };
    const CancelCase kCases[] = {{"moved and cancelled", false}, {"ctrl hovered over the other grip", true}};
    for (const CancelCase& c : kCases) {
        SCOPED_TRACE(c.name);
        DocumentFixture fixture;
        TempFolder folder;
        CNuvexDoc& document = fixture.document;
        IEntityRecord* record = MakeHolder(static_cast<IEntityBase*>(
            new TestGripEntity(CVector3(0.0, 0.0, 0.0), CVector3(5.0, 0.0, 0.0), Copies::Refused)));
        document.AddObject(record);
        document.CommitUndoStep();
        const std::string before = Bytes(document, folder);

        // The first click selects the record; the marker at (5,0) is grip index 1.
        PickAtRoot(document, record, 1, 1);
        IEntityRecord* dragged = MarkerAt(document, CVector3(5.0, 0.0, 0.0));
        ASSERT_NE(dragged, nullptr);
        PickAtRoot(document, dragged, 1, 1);
        ASSERT_TRUE(document.SelectionHandler().IsDraggingGrip());
        // The entity cannot be copied, so the drag moves its point itself.
        PointAtRoot(document, CVector3(7.0, 3.0, 0.0), 0);
        // A move with final 0 already changes the saved bytes, because the refused copy makes the
        // drag edit the entity directly.
        EXPECT_EQ(Bytes(document, folder), I32(1) + Record(kTestAddinClsid, kTestObjectIid, "0.000,0.000;7.000,3.000") +
                                               I32(0));
        if (c.ctrlHoverOverTheOtherGrip) {
            PickAtRoot(document, record, 0, 2);
            IEntityRecord* other = MarkerAt(document, CVector3(0.0, 0.0, 0.0));
            ASSERT_NE(other, nullptr);
            PickAtRoot(document, other, 0, 2);
            // Hovering over the other grip changes the reported grip point to (0,0). The cancel
            // below must still put back the dragged grip at (5,0), not the hovered one.
            EXPECT_EQ(document.SelectionHandler().GetGripPoint(), CVector3(0.0, 0.0, 0.0));
        }
        document.CancelCommand();
        EXPECT_FALSE(document.SelectionHandler().IsDraggingGrip());
        // Both cases end with the original bytes and no added undo step.
        EXPECT_EQ(Bytes(document, folder), before);
        EXPECT_EQ(document.GetUndoStepCount(), 1u);
    }
}

// A root handler that records each event with its final flag and, for
// points, the number of objects in the selection set it is given (whose
// ids it keeps), as the object "handler".
class DragHandler : public CCountedObject<IAddinCommand, IID_IAddinCommand> {
public:
    explicit DragHandler(nuvex::user::testing::MessageRecorder& recorder) : m_recorder(recorder) {}
    HRESULT STDMETHODCALLTYPE Create(IHostDocument*, LONG, LONG_PTR) override { return S_OK; }
    // Only model point events have their value read as an ISelectionSet**. Other events are
    // recorded with just the event and the final flag.
    HRESULT STDMETHODCALLTYPE OnEvent(LONG event, void* value, LONG final, LONG, LONG*) override
    {
        if (event != kModelPoint) {
            m_recorder.Call("handler", "OnEvent", event, final);
        } else {
            ISelectionSet* set = *static_cast<ISelectionSet**>(value);
            uint32_t count = 0;
            set->GetCount(&count);
            for (uint32_t i = 0; i < count; ++i) {
                uintptr_t id = 0;
                set->GetAt(static_cast<int32_t>(i), &id);
                ids.push_back(id);
            }
            m_recorder.Call("handler", "OnEvent", event, final, count);
        }
        return S_OK;
    }
    // Ids accumulate across events until the test clears them.
    std::vector<uintptr_t> ids;

private:
    nuvex::user::testing::MessageRecorder& m_recorder;
};

TEST(GripDragTest, TheRootHandlerFollowsTheDragThroughTheCopiesAndGetsThePlacedRecords)
{
    nuvex::user::testing::MessageRecorder recorder;
    DocumentFixture fixture;
    CNuvexDoc& document = fixture.document;
    const GUID kHandlerClass = {0xabcf, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    DragHandler* made = nullptr;
    fixture.services.rootHandlers.push_back({fixture.services.fakeAddin, kHandlerClass, 0});
    // A new handler is made only for kHandlerClass, and `made` keeps the last one so the test can
    // read its ids.
    fixture.services.addinFactory.maker = [&recorder, &made, kHandlerClass](const IID& iid) -> IUnknown* {
        made = iid == kHandlerClass ? new DragHandler(recorder) : nullptr;
        return static_cast<IAddinCommand*>(made);
    };
    IEntityRecord* record = MakeHolder(
        static_cast<IEntityBase*>(new TestGripEntity(CVector3(0.0, 0.0, 0.0), CVector3(5.0, 0.0, 0.0))));
    document.AddObject(record);
    document.CommitUndoStep();

    PickAtRoot(document, record, 1, 1);
    ASSERT_NE(made, nullptr);
    PickAtRoot(document, MarkerAt(document, CVector3(5.0, 0.0, 0.0)), 1, 1);
    ASSERT_TRUE(document.SelectionHandler().IsDraggingGrip());
    // Clearing drops the events from the two picks, so Matches sees only the two point events.
    recorder.Clear();
    PointAtRoot(document, CVector3(6.0, 1.0, 0.0), 0);
    // The copy the drag shows, not the record itself.
    ASSERT_EQ(made->ids.size(), 1u);
    EXPECT_NE(made->ids[0], ObjectIdOf(record));
    // No document record has this id, which confirms that the handler was given something other
    // than a listed record.
    EXPECT_EQ(document.FindRecordsById(made->ids).size(), 0u);
    made->ids.clear();
    // The click (final 1) must set kCommit in the result bits.
    EXPECT_EQ(PointAtRoot(document, CVector3(8.0, 2.0, 0.0), 1) & command_result::kCommit, command_result::kCommit);
    using nuvex::user::testing::Called;
    EXPECT_TRUE(recorder.Matches(
        {Called("handler", "OnEvent", kModelPoint, 0, 1), Called("handler", "OnEvent", kModelPoint, 1, 1)}));
    // The placed object's new record, which the selection holds now.
    EXPECT_EQ(made->ids, document.SelectionHandler().GetSelection());
    ASSERT_EQ(document.FindRecordsById(made->ids).size(), 1u);
    // The placed record is listed in the document but does not carry the original record's id.
    EXPECT_NE(made->ids[0], ObjectIdOf(record));
}

} // namespace
