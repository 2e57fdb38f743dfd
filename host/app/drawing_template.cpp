// CDrawingTemplate: drawings with their own output.
#include "host/app/drawing_template.h"

#include "host/shell/addin_host/addin_host.h"
#include "host/shell/frames/child_frame.h"
#include "host/shell/application/document_output.h"
#include "host/shell/frames/in_place_frame.h"

// Drawings open in child frames; the host is kept so that every document this template makes is
// bound to it.
CDrawingTemplate::CDrawingTemplate(UINT resourceId, CAddinHost& host, IDocumentCloseFlow* closeFlow)
    : CNuvexDocTemplate(resourceId, RUNTIME_CLASS(CChildFrame), host, closeFlow), m_host(host)
{
    // Embedded and in-place activation of a drawing use these resources and an in-place frame.
    SetServerInfo(kDrawingEmbeddedResource, kDrawingInPlaceResource, RUNTIME_CLASS(CInPlaceFrame));
}

// Each call makes a new CProgramDocument on the kept host.
CNuvexDoc* CDrawingTemplate::MakeDocument() { return new CProgramDocument(m_host); }
