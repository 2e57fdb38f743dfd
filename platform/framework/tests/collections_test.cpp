// Arrays, lists and maps: contents after each change, and bad indexes and
// positions refused with CInvalidArgException without changing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/framework/collections/array.h"
#include "platform/framework/collections/list.h"
#include "platform/framework/collections/map.h"

namespace {

// Copies the elements into a vector so a whole array can be compared in one assertion. GetData is
// null for an empty array, and null plus a size of 0 gives an empty range, so this also works on
// an empty array.
std::vector<DWORD> Contents(const CDWordArray& array)
{
    return std::vector<DWORD>(array.GetData(), array.GetData() + array.GetSize());
}

// Walks head to tail by positions. GetNext returns the element at pos and moves pos to the next
// node, so the loop has no increment step and ends when pos becomes null. It works for any list
// whose elements convert to std::string.
template <class List>
std::vector<std::string> Forward(const List& list)
{
    std::vector<std::string> result;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        result.emplace_back(list.GetNext(pos));
    }
    return result;
}

TEST(CArrayContents, GrowsInsertsAndRemoves)
{
    CDWordArray array;
    EXPECT_EQ(array.GetData(), nullptr);
    // Add returns the index of the new element: 0 for the first, 1 for the second.
    EXPECT_EQ(array.Add(5), 0);
    EXPECT_EQ(array.Add(6), 1);
    array.InsertAt(0, 4);
    // Index 5 lies past the end of the four elements {4,5,6}... the array grows to six, and
    // indexes 3 and 4 are filled with 0.
    array.InsertAt(5, 9);
    EXPECT_EQ(Contents(array), (std::vector<DWORD>{4, 5, 6, 0, 0, 9})) << "a gap before a far insert holds 0";
    // Inserts a count of 2 copies of 7 at index 1, which moves 5, 6, 0, 0 and 9 up by two places.
    array.InsertAt(1, 7, 2);
    EXPECT_EQ(Contents(array), (std::vector<DWORD>{4, 7, 7, 5, 6, 0, 0, 9}));
    // RemoveAt(1, 2) takes both 7s, leaving {4,5,6,0,0,9}. RemoveAt(3) then drops one of the two
    // zeros.
    array.RemoveAt(1, 2);
    array.RemoveAt(3);
    EXPECT_EQ(Contents(array), (std::vector<DWORD>{4, 5, 6, 0, 9}));
    array.SetAt(3, 8);
    array[0] = 3;
    // ElementAt returns a reference, so += changes the stored element: 5 + 10 = 15.
    array.ElementAt(1) += 10;
    EXPECT_EQ(Contents(array), (std::vector<DWORD>{3, 15, 6, 8, 9}));
    EXPECT_EQ(array.GetAt(4), 9u);
    // The upper bound is the size minus one: five elements give 4.
    EXPECT_EQ(array.GetUpperBound(), 4);
    // On a five-element array, index 6 grows the size to 7, and the skipped index 5 holds 0.
    array.SetAtGrow(6, 1);
    EXPECT_EQ(Contents(array), (std::vector<DWORD>{3, 15, 6, 8, 9, 0, 1}));
    // SetSize truncates. SetSize(3, 16) then adds one zero element, and the second argument never
    // shows up in the contents.
    array.SetSize(2);
    EXPECT_EQ(Contents(array), (std::vector<DWORD>{3, 15}));
    array.SetSize(3, 16);
    EXPECT_EQ(Contents(array), (std::vector<DWORD>{3, 15, 0}));

    CDWordArray other;
    other.Add(1);
    // Inserting through an array pointer puts all of that array's elements before index 0, ahead
    // of the existing 1.
    other.InsertAt(0, &array);
    EXPECT_EQ(Contents(other), (std::vector<DWORD>{3, 15, 0, 1}));
    // Append returns the index at which the new items start, the old size 4. Appending the array
    // to itself copies the four elements it held before the call, so the count ends at 8.
    EXPECT_EQ(other.Append(other), 4) << "appending itself doubles it";
    EXPECT_EQ(other.GetCount(), 8);
    array.Copy(other);
    EXPECT_EQ(Contents(array), Contents(other));
    array.RemoveAll();
    EXPECT_TRUE(array.IsEmpty());
}

TEST(CArrayContents, StringAndPointerArrays)
{
    CStringArray lines;
    lines.Add("G0 X0");
    // Elements can be added from a CString or from a const char*.
    lines.Add(CString("G1 Y5"));
    lines.InsertAt(0, "Phase 1");
    // The subscript yields a CString that can be changed in place.
    lines[2] += " F100";
    ASSERT_EQ(lines.GetSize(), 3);
    EXPECT_EQ(lines[0], "Phase 1");
    EXPECT_EQ(lines.GetAt(2), "G1 Y5 F100");
    // Growing with SetSize fills the new slots with empty strings.
    lines.SetSize(5);
    EXPECT_TRUE(lines[4].IsEmpty());

    int a = 1;
    int b = 2;
    CPtrArray pointers;
    pointers.Add(&a);
    // SetAtGrow to index 2 grows the array, and the skipped index 1 holds a null pointer.
    pointers.SetAtGrow(2, &b);
    EXPECT_EQ(pointers[0], &a);
    EXPECT_EQ(pointers[1], nullptr);
    EXPECT_EQ(pointers[2], &b);
    // IsKindOf follows the runtime-class chain. CPtrArray is a CObject but not a CObArray.
    EXPECT_TRUE(pointers.IsKindOf(RUNTIME_CLASS(CPtrArray)));
    EXPECT_TRUE(pointers.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(pointers.IsKindOf(RUNTIME_CLASS(CObArray)));
    EXPECT_STREQ(lines.GetRuntimeClass()->m_lpszClassName, "CStringArray");
}

TEST(CArrayContents, BadIndexesThrowAndLeaveTheArrayAlone)
{
    // Every bad case runs against the same two-element array {1,2}. After each call the size and
    // contents are checked again, so a call that throws after part of a change fails at its own
    // named case.
    CUIntArray array;
    array.Add(1);
    array.Add(2);
    struct BadCase {
        const char* name;
        std::function<void()> act;
    };
    // Index 2 is one past the end, and -1 lies before the start. A count of -1 and a null source
    // array are refused too. RemoveAt(1, 2) would need indexes 1 and 2, but only index 1 exists.
    const BadCase kCases[] = {
        {"get_past_end", [&] { (void)array.GetAt(2); }},
        {"get_negative", [&] { (void)array.GetAt(-1); }},
        {"set_past_end", [&] { array.SetAt(2, 7); }},
        {"element_past_end", [&] { (void)array.ElementAt(5); }},
        {"subscript_negative", [&] { (void)array[-1]; }},
        {"insert_negative", [&] { array.InsertAt(-1, 7); }},
        {"insert_negative_count", [&] { array.InsertAt(0, 7, -1); }},
        {"insert_null_array", [&] { array.InsertAt(0, static_cast<const CUIntArray*>(nullptr)); }},
        {"remove_past_end", [&] { array.RemoveAt(2); }},
        {"remove_range_past_end", [&] { array.RemoveAt(1, 2); }},
        {"remove_negative", [&] { array.RemoveAt(-1); }},
        {"set_grow_negative", [&] { array.SetAtGrow(-1, 7); }},
        {"size_negative", [&] { array.SetSize(-1); }},
    };
    for (const BadCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.act(), CInvalidArgException);
        // ASSERT ends the loop at the first changed array, so the later cases never run on altered
        // contents.
        ASSERT_EQ(array.GetSize(), 2);
        EXPECT_EQ(array[0], 1u);
        EXPECT_EQ(array[1], 2u);
    }
    CUIntArray empty;
    EXPECT_THROW((void)empty.GetAt(0), CInvalidArgException);
    // Removing zero elements at index 0 of an empty array is accepted, while reading index 0 is
    // not.
    EXPECT_NO_THROW(empty.RemoveAt(0, 0));
}

TEST(CListContents, PositionsWalkInsertAndRemove)
{
    CStringList list;
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    // AddTail returns the position of the new node. It is kept to test that positions outlive
    // other changes.
    const POSITION b = list.AddTail("b");
    list.AddHead("a");
    const POSITION d = list.AddTail("d");
    // The list grows b, then a b, then a b d, then a b c d after this line. InsertAfter(d) then
    // gives a b c d e.
    list.InsertBefore(d, "c");
    list.InsertAfter(d, "e");
    // A null position for InsertBefore puts the new element at the head.
    list.InsertBefore(nullptr, "0");
    EXPECT_EQ(Forward(list), (std::vector<std::string>{"0", "a", "b", "c", "d", "e"}));
    EXPECT_EQ(list.GetCount(), 6);

    std::vector<std::string> backward;
    // GetPrev mirrors GetNext: it returns the element at pos and moves pos toward the head, ending
    // at null.
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;) {
        backward.emplace_back(list.GetPrev(pos));
    }
    EXPECT_EQ(backward, (std::vector<std::string>{"e", "d", "c", "b", "a", "0"}));

    // FindIndex counts from 0 at the head: 0, a, b, c. So index 3 is the same node that Find("c")
    // returns.
    EXPECT_EQ(list.Find("c"), list.FindIndex(3));
    EXPECT_EQ(list.Find("b", b), nullptr) << "the search starts after the given position";
    EXPECT_EQ(list.Find("zz"), nullptr);
    // Index 6 equals the count, so it is out of range. Out-of-range indexes return a null position
    // rather than throwing.
    EXPECT_EQ(list.FindIndex(6), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    list.SetAt(b, "B");
    // After this line the list is 0 a B c e. The two Remove calls below return the values they
    // take off.
    list.RemoveAt(d);
    EXPECT_EQ(list.RemoveHead(), "0");
    EXPECT_EQ(list.RemoveTail(), "e");
    EXPECT_EQ(Forward(list), (std::vector<std::string>{"a", "B", "c"}));
    EXPECT_EQ(list.GetHead(), "a");
    EXPECT_EQ(list.GetTail(), "c");
    EXPECT_EQ(list.GetAt(b), "B") << "other positions stay valid";

    CStringList other;
    other.AddTail("y");
    other.AddTail("z");
    // AddHead with a list inserts all of its elements in their own order ahead of the old head.
    list.AddHead(&other);
    // Adding the list to its own tail copies the five elements present at the call once, giving
    // the ten-element result below.
    list.AddTail(&list);
    EXPECT_EQ(Forward(list), (std::vector<std::string>{"y", "z", "a", "B", "c", "y", "z", "a", "B", "c"}));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetTailPosition(), nullptr);
}

TEST(CListContents, EmptyListsAndNullPositionsThrow)
{
    CPtrList list;
    struct BadCase {
        const char* name;
        std::function<void()> act;
    };
    // GetNext and GetPrev take the position by reference and move it, so they need a named
    // variable rather than a nullptr literal.
    POSITION none = nullptr;
    // Each case runs on the same empty CPtrList, and the list must still be empty after each
    // throw.
    const BadCase kCases[] = {
        {"head_of_empty", [&] { (void)list.GetHead(); }},
        {"tail_of_empty", [&] { (void)list.GetTail(); }},
        {"remove_head_of_empty", [&] { (void)list.RemoveHead(); }},
        {"remove_tail_of_empty", [&] { (void)list.RemoveTail(); }},
        {"next_of_null", [&] { (void)list.GetNext(none); }},
        {"prev_of_null", [&] { (void)list.GetPrev(none); }},
        {"at_null", [&] { (void)list.GetAt(nullptr); }},
        {"set_at_null", [&] { list.SetAt(nullptr, nullptr); }},
        {"remove_at_null", [&] { list.RemoveAt(nullptr); }},
        {"add_null_list", [&] { list.AddTail(static_cast<const CPtrList*>(nullptr)); }},
    };
    for (const BadCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.act(), CInvalidArgException);
        EXPECT_TRUE(list.IsEmpty());
    }
}

TEST(CMapContents, LookupSetRemoveAndWalk)
{
    CMapStringToPtr map;
    int values[40] = {};
    for (int i = 0; i < 40; ++i) {
        // The appended characters run from 'A' upward through 40 consecutive character codes, so
        // all 40 keys are distinct. Forty entries make the table grow.
        map.SetAt(CString("key") + CString(static_cast<char>('A' + i)), &values[i]);
    }
    EXPECT_EQ(map.GetCount(), 40) << "the table grows past its first size";
    void* found = nullptr;
    ASSERT_TRUE(map.Lookup("keyC", found));
    EXPECT_EQ(found, &values[2]);
    // Both operator[] and SetAt replace the value of a key that already exists, so the count stays
    // 40. A null value is stored like any other.
    map["keyC"] = &values[0];
    map.SetAt("keyD", nullptr);
    EXPECT_EQ(map.GetCount(), 40);
    found = &values[9];
    // Lookup reports a missing key through its return value and does not write the out parameter.
    EXPECT_FALSE(map.Lookup("missing", found));
    EXPECT_EQ(found, &values[9]) << "a failed lookup leaves the value alone";
    EXPECT_TRUE(map.RemoveKey("keyA"));
    // The second RemoveKey finds nothing and returns false.
    EXPECT_FALSE(map.RemoveKey("keyA"));

    std::map<std::string, void*> walked;
    // GetNextAssoc returns the key and value at pos and moves pos on, ending at null. Walk order
    // is not checked, so pairs are gathered into a std::map.
    POSITION pos = map.GetStartPosition();
    while (pos != nullptr) {
        CString key;
        void* value = nullptr;
        map.GetNextAssoc(pos, key, value);
        // emplace reports false for a key it already holds, so a walk that returned a key twice
        // fails here.
        EXPECT_TRUE(walked.emplace(key.Str(), value).second) << "each key once";
    }
    // There are 39 entries: the 40 keys minus the removed keyA.
    ASSERT_EQ(walked.size(), 39u);
    EXPECT_EQ(walked["keyC"], &values[0]);
    EXPECT_EQ(walked["keyD"], nullptr);
    EXPECT_EQ(walked["keyB"], &values[1]);

    // Calling GetNextAssoc with a null position throws rather than reading.
    EXPECT_THROW(
        {
            POSITION none = nullptr;
            CString key;
            void* value = nullptr;
            map.GetNextAssoc(none, key, value);
        },
        CInvalidArgException);
    map.RemoveAll();
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CMapContents, PointerAndWordKeys)
{
    CMapPtrToPtr byPointer;
    CMapWordToPtr byWord;
    int objects[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Each object maps to the next one, wrapping modulo 3, so objects[2] maps to objects[0].
        byPointer[&objects[i]] = &objects[(i + 1) % 3];
        byWord.SetAt(static_cast<WORD>(57600 + i), &objects[i]);
    }
    void* value = nullptr;
    ASSERT_TRUE(byPointer.Lookup(&objects[2], value));
    EXPECT_EQ(value, &objects[0]);
    // A null key was never inserted, so the lookup fails.
    EXPECT_FALSE(byPointer.Lookup(nullptr, value));
    ASSERT_TRUE(byWord.Lookup(57601, value));
    EXPECT_EQ(value, &objects[1]);
    EXPECT_TRUE(byWord.RemoveKey(57601));
    EXPECT_FALSE(byWord.Lookup(57601, value));
    EXPECT_EQ(byWord.GetCount(), 2);

    // Removing the association just returned keeps the walk going.
    int seen = 0;
    // seen is incremented in the loop's increment step, once per association returned.
    for (POSITION pos = byPointer.GetStartPosition(); pos != nullptr; ++seen) {
        void* key = nullptr;
        byPointer.GetNextAssoc(pos, key, value);
        byPointer.RemoveKey(key);
    }
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(byPointer.IsEmpty());
}

} // namespace
