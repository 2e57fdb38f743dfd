// CDrawingEventsWatch: the milling job's ear on its drawing. The job lives
// outside the drawing's undo history, but its features were computed from
// the drawing's curves: the watch hears every change of that history (a
// command's step, an undo, a redo) on the drawing's event connection point
// and has the job check its features' curves (CMillingJob::CheckFeatureCurves).
#pragma once

#include "platform/com/connpoint.h"
#include "platform/com/unknwn.h"

class CMillingJob;
struct IHostDocument;

class CDrawingEventsWatch {
public:
    explicit CDrawingEventsWatch(CMillingJob& job);
    // Unadvises, and the sink no longer reaches the job.
    ~CDrawingEventsWatch();
    CDrawingEventsWatch(const CDrawingEventsWatch&) = delete;
    CDrawingEventsWatch& operator=(const CDrawingEventsWatch&) = delete;

    // Advises on the document's event connection point, leaving the one
    // watched before; the same document again changes nothing. A document
    // without a point is not watched.
    void Watch(IHostDocument* document);

    class CSink;

private:
    void Leave();

    CMillingJob& m_job;
    IHostDocument* m_document = nullptr;
    ComPtr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
    ComPtr<CSink> m_sink;
};
