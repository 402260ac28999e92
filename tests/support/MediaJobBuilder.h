// Tests put a task into the state they need in one step: a new task, or one already listed
// (reshaped in place). The setters bypass the transitions' rules on purpose, so a test can build
// any combination; Build announces the change once, as a transition would.
#pragma once

#include "core/MediaJob.h"

#include <functional>
#include <memory>
#include <optional>

namespace tuk {

class MediaJobBuilder
{
public:
    explicit MediaJobBuilder(const QString &path)
        : m_job(std::make_shared<MediaJob>(path))
    { }
    explicit MediaJobBuilder(std::shared_ptr<MediaJob> job)
        : m_job(std::move(job))
    { }
    // A task the test owns by value; Build returns a pointer that does not own it.
    explicit MediaJobBuilder(MediaJob &job)
        : m_job(std::shared_ptr<MediaJob>(), &job)
    { }

    MediaJobBuilder &Info(std::optional<MediaInfo> info)
    {
        m_job->m_info = std::move(info);
        return *this;
    }
    MediaJobBuilder &Options(EncodeOptions options)
    {
        m_job->m_options = std::move(options);
        return *this;
    }
    MediaJobBuilder &Options(const std::function<void(EncodeOptions &)> &change)
    {
        change(m_job->m_options);
        return *this;
    }
    MediaJobBuilder &SourceBytes(std::int64_t bytes)
    {
        m_job->m_sourceBytes = bytes;
        return *this;
    }
    MediaJobBuilder &Error(QString text)
    {
        m_job->m_error = std::move(text);
        return *this;
    }
    MediaJobBuilder &Completed(bool completed = true)
    {
        m_job->m_completed = completed;
        return *this;
    }
    MediaJobBuilder &SourceReplaced(bool replaced = true)
    {
        m_job->m_sourceReplaced = replaced;
        return *this;
    }
    MediaJobBuilder &Skipped(bool skipped = true)
    {
        m_job->m_skipped = skipped;
        return *this;
    }
    MediaJobBuilder &LastOutput(QString path)
    {
        m_job->m_lastOutput = std::move(path);
        return *this;
    }
    MediaJobBuilder &OutputBytes(std::int64_t bytes)
    {
        m_job->m_outputBytes = bytes;
        return *this;
    }
    MediaJobBuilder &OutputInfo(std::optional<MediaInfo> info)
    {
        m_job->m_outputInfo = std::move(info);
        return *this;
    }
    MediaJobBuilder &Status(TaskStatus status)
    {
        m_job->m_status = std::move(status);
        return *this;
    }
    // The status the transitions give a task put back to waiting ("待处理", or "探测失败" without
    // media facts, or unchanged while skipped).
    MediaJobBuilder &Waiting()
    {
        m_job->ResetToPending();
        return *this;
    }

    std::shared_ptr<MediaJob> Build()
    {
        m_job->Announce();
        return m_job;
    }

private:
    std::shared_ptr<MediaJob> m_job;
};

} // namespace tuk
