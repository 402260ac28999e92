// The edit rules of a multi-selection: one change applied to each editable task with the
// follow-up adjustments, the audio and transform choices, and the remembered edit.
#pragma once

#include "app/Workspace.h"
#include "core/EncodeOptions.h"

#include <QString>

#include <functional>

namespace tuk {

class TaskEditor
{
public:
    explicit TaskEditor(Workspace &workspace);

    // One change applied to every editable selected task, with the follow-up adjustments.
    void Edit(const Selection &selection, const std::function<void(EncodeOptions &)> &change);
    void SetAudio(const Selection &selection, AudioMode mode);
    // Why the audio mode cannot be chosen for the selection, or empty when it can.
    QString AudioRefusal(const Selection &selection, AudioMode mode) const;
    void SetTransform(const Selection &selection, VideoTransform transform);
    // Keeps the options of the selection's primary task for the files added next.
    void RememberEditedOptions(const Selection &selection);

private:
    static JobPtr PrimaryTask(const Selection &selection, const JobList &editable);

    Workspace &m_workspace;
};

} // namespace tuk
