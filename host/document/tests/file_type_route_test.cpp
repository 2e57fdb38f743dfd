// Files of other types go to the add-in that registered them; when none
// does or its handler refuses, the open or save fails with the code and a
// message that names the file and the handler's answer.
#include <gtest/gtest.h>

#include <string>

#include "host/document/tests/document_test_support.h"
#include "objectmodel/com_object.h"

namespace {

const IID kHandlerIid = {0x5A1E0001, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};

// A file-type handler that answers its events with `answer`.
class AnsweringHandler : public CCountedObject<IAddinCommand, IID_IAddinCommand> {
public:
    AnsweringHandler(HRESULT created, HRESULT answer) : m_created(created), m_answer(answer) {}
    HRESULT STDMETHODCALLTYPE Create(IHostDocument*, LONG, LONG_PTR) override { return m_created; }
    HRESULT STDMETHODCALLTYPE OnEvent(LONG, void*, LONG, LONG, LONG*) override { return m_answer; }

private:
    HRESULT m_created;
    HRESULT m_answer;
};

TEST(FileTypeRouteTest, AFailedRouteIsToldWithTheFileAndTheHandlersAnswer)
{
    struct Case {
        const char* name;
        const char* path;
        // The handler made for the registered "dxf" type; none: the factory
        // makes nothing.
        bool made;
        HRESULT created;
        HRESULT answer;
        DocumentError error;
        const char* told; // part of the message; empty: none
    };
    const Case kCases[] = {
        {"accepted", "/tmp/drawing.dxf", true, S_OK, S_OK, DocumentError::None, ""},
        {"no_handler_for_the_type", "/tmp/drawing.step", true, S_OK, S_OK, DocumentError::NoFileTypeHandler,
         "no add-in reads or writes files of this type"},
        {"handler_not_made", "/tmp/drawing.dxf", false, S_OK, S_OK, DocumentError::HandlerFailed,
         "its handler cannot be made: 0x80004002"},
        {"handler_does_not_start", "/tmp/drawing.dxf", true, E_ACCESSDENIED, S_OK, DocumentError::HandlerFailed,
         "its handler cannot start: 0x80070005"},
        {"handler_refuses", "/tmp/drawing.dxf", true, S_OK, E_FAIL, DocumentError::HandlerFailed,
         "its handler answered 0x80004005"},
    };
    for (const Case& c : kCases) {
        for (const bool saving : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (saving ? " saving" : " opening"));
            DocumentFixture fixture;
            fixture.services.fileTypes.push_back(
                {"Exchange", "dxf", fixture.services.fakeAddin, kHandlerIid, kFileTypeOpens | kFileTypeSaves, 0});
            fixture.services.addinFactory.maker = [&c](const IID& iid) -> IUnknown* {
                if (!c.made || !(iid == kHandlerIid)) {
                    return nullptr;
                }
                return static_cast<IAddinCommand*>(new AnsweringHandler(c.created, c.answer));
            };
            const BOOL done = saving ? fixture.document.OnSaveDocument(c.path) : fixture.document.OnOpenDocument(c.path);
            EXPECT_EQ(done, c.error == DocumentError::None ? TRUE : FALSE);
            EXPECT_EQ(fixture.document.LastFileError(), c.error);
            const std::string& message = fixture.document.LastFileMessage();
            if (c.told[0] == '\0') {
                EXPECT_EQ(message, "");
            } else {
                EXPECT_NE(message.find(std::string("\"") + c.path + "\""), std::string::npos) << message;
                EXPECT_NE(message.find(c.told), std::string::npos) << message;
            }
        }
    }
}

} // namespace
