#pragma once
// Keeps the display-copy worker away while the album list changes, and starts it after, so
// that new and changed photos get their display copies. Pauses nest: the worker starts when
// the outermost one ends.
#include "library/VelloraDoc.h"

class WorkerPause {
public:
    explicit WorkerPause(CVelloraDoc& doc) : m_doc(doc) { m_doc.BeginWorkerPause(); }
    ~WorkerPause() { m_doc.EndWorkerPause(); }
    WorkerPause(const WorkerPause&) = delete;
    WorkerPause& operator=(const WorkerPause&) = delete;

private:
    CVelloraDoc& m_doc;
};
