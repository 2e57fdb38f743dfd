// The fixture of the operation and feature command tests: the host's real
// command engine and document with the add-in's commands in its command
// table, events sent as the main frame sends them (picks, panel clicks,
// Enter on the empty command line), and pane pages that hand every command
// one fake panel.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "addins/milling/core/commands/command_events.h"
#include "addins/milling/core/commands/milling_feature_command.h"
#include "addins/milling/core/commands/nc_file_command.h"
#include "addins/milling/core/tests/fake_panel.h"
#include "addins/milling/core/tests/strimo_test_support.h"
#include "addins/milling/features/documentmoveentities.h"
#include "host/document/document_panes.h"
#include "ientityrecord.h"
#include "objectmodel/selection_set_object.h"

class FeatureCommandTest : public StrimoTest {
protected:
    void SetUp() override
    {
        StrimoTest::SetUp();
        struct Entry {
            long number;
            const GUID* id;
        };
        const Entry entries[] = {{kCommandAddOperation, &CLSID_AddOperationCommand},
                                 {kCommandPocketMilling, &CLSID_PocketMillingCommand},
                                 {kCommandContourMilling, &CLSID_ContourMillingCommand},
                                 {kCommandCurveMilling, &CLSID_CurveMillingCommand},
                                 {kCommandSaveNcFile, &CLSID_NcFileCommand},
                                 {kCommandOpenNcFile, &CLSID_NcFileCommand}};
        for (const Entry& entry : entries)
            m_services.commands.push_back(Command(0, static_cast<uint32_t>(entry.number), *entry.id));
    }

    IHostDocument* Host() { return m_document->GetHostDocument(); }

    int32_t CommandIndex(long number)
    {
        for (size_t i = 0; i < m_services.commands.size(); ++i)
            if (m_services.commands[i].addinCommandId == static_cast<uint32_t>(number))
                return static_cast<int32_t>(i);
        return -1;
    }

    // An event into the running command, closed as the main frame closes it.
    LONG Send(LONG code, void* value, LONG final = 1, LONG kind = 1)
    {
        LONG result = 0x10000000;
        m_document->SendCommandEvent(code, value, final, kind, &result);
        m_document->EndCommandLevel(code, result, TRUE);
        return result;
    }
    // Enter on the empty command line.
    LONG Enter() { return Send(kEventAccept, nullptr); }
    LONG Click(LONG control)
    {
        uint32_t value = static_cast<uint32_t>(control);
        return Send(kEventControl, &value);
    }
    LONG Pick(const std::vector<uintptr_t>& ids, LONG final = 1, LONG kind = 1)
    {
        CSelectionSetObject set;
        for (uintptr_t id : ids)
            set.Add(id);
        ISelectionSet* pointer = &set;
        return Send(kEventPick, &pointer, final, kind);
    }

    // The four sides of a rectangle as line entities of the document; their
    // holders' ids.
    std::vector<uintptr_t> AddRectangle(double x0, double y0, double x1, double y1)
    {
        return AddPolygon({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
    }

    // The lines from each corner to the next, the last back to the first.
    std::vector<uintptr_t> AddPolygon(const std::vector<CMovePoint>& corners)
    {
        CDocumentMoveEntityFactory factory(Host());
        std::vector<uintptr_t> ids;
        for (size_t i = 0; i < corners.size(); ++i) {
            ComPtr<IEntityBase> line = factory.CreateLine(corners[i], corners[(i + 1) % corners.size()]);
            EXPECT_TRUE(line);
            IEntityRecord* holder = MakeHolder(line.Get());
            EXPECT_EQ(Host()->AddObject(holder), S_OK);
            ids.push_back(reinterpret_cast<uintptr_t>(holder));
        }
        return ids;
    }

    CMillingFeatureCommandBase* FeatureCommand()
    {
        return static_cast<CMillingFeatureCommandBase*>(m_document->GetActiveCommandObject());
    }

    uint32_t InputKinds(LONG table)
    {
        uint32_t kinds = 0;
        Host()->GetInputKinds(&kinds, table);
        return kinds;
    }

    // The pane pages hand out m_panel to every command from now on.
    void UsePanel() { m_document->SetPanes(std::make_unique<FakePanes>(m_panel)); }

    // Types `text` into the edit `id` of the running command's panel, as a
    // person does before a pick or Recalculate reads it back.
    void Type(LONG id, const char* text)
    {
        FakeControl* edit = m_panel.Find(id);
        ASSERT_NE(edit, nullptr) << id;
        edit->text = text;
    }

    // Z Bottom below the default Z Top, so that the toolpath has a depth.
    void TypeDepth() { Type(kEditZBottom, "-3"); }

    static constexpr LONG kEditZBottom = 201;

    // The panel a test's fake pane pages hand out.
    FakePanel m_panel;
};
