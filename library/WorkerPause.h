#pragma once
// Keeps the display-copy worker away while the album list changes, and lets it go on after.
#include "library/VelloraDoc.h"

class WorkerPause {
public:
    explicit WorkerPause(CVelloraDoc& doc)
        : m_doc(doc), m_wasRunning(doc.IsDisplayCopyWorkerRunning()) {
        m_doc.StopDisplayCopyWorker();
    }
    ~WorkerPause() {
        if (m_wasRunning)
            m_doc.StartDisplayCopyWorker();
    }
    WorkerPause(const WorkerPause&) = delete;
    WorkerPause& operator=(const WorkerPause&) = delete;

private:
    CVelloraDoc& m_doc;
    bool m_wasRunning;
};
