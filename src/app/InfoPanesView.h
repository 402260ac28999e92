// The two information panes under the task list: what the selected source is, and what its
// output is or will be, for no task, one task (planned or completed) and several tasks.
#pragma once

#include "app/TaskListModel.h"
#include "core/EncoderForecast.h"
#include "core/PathSettings.h"
#include "core/PathTemplates.h"

#include <QDateTime>
#include <QString>

namespace tuk {

struct InfoPaneView
{
    QString Title;
    QString TitleToolTip;
    QString Text;
    QString TextToolTip;
    friend bool operator==(const InfoPaneView &, const InfoPaneView &) = default;
};

// The source pane (set by every refresh).
InfoPaneView DescribeSourcePane(const JobList &selection,
                                PathStyle style = PathTemplates::NativeStyle());
// The output pane (set by every refresh and every path edit); `instant` is the preview time.
InfoPaneView DescribeOutputPane(const JobList &selection, const PathVariables &variables,
                                const QDateTime &instant,
                                PathStyle style = PathTemplates::NativeStyle(),
                                const EncoderService::EncoderForecast &forecast = {});

struct InfoPanesView
{
    InfoPaneView Source;
    InfoPaneView Output;
    friend bool operator==(const InfoPanesView &, const InfoPanesView &) = default;
};

InfoPanesView DescribeInfoPanes(const JobList &selection, const PathVariables &variables,
                                const QDateTime &instant,
                                PathStyle style = PathTemplates::NativeStyle());

} // namespace tuk
