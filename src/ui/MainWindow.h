// The main window: owner of the app session and of the window's parts, and the dispatcher
// between the parts' events and the app layer. Behaviour lives in the app layer; the parts
// only show values and report clicks.
#pragma once

#include "platform/shell/DesktopShell.h"

#include "app/AppSession.h"
#include "app/DesktopIntegration.h"
#include "app/OutputPathEditor.h"
#include "app/PanelActions.h"
#include "app/TaskListModel.h"
#include "core/EncodeResult.h"
#include "ui/WindowGeometry.h"
#include "ui/WindowPrompts.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QMenu;

namespace tuk::ui {

class Footer;
class OnlineNotices;
class OutputBar;
class ParametersCard;
class ParametersPanel;
class TaskQueueCard;
class Toolbar;

struct MainWindowOptions
{
    // The settings folder; none opens the default store.
    std::optional<QString> SettingsDirectory;
    // A normal start counts one open and, once the window is open, talks to the web service.
    bool RegisterOpen = true;
    // The self-test's folder when the window runs the self-test.
    std::optional<QString> SmokeDirectory;
    // The task list is restored at start and kept in the settings folder as it changes.
    bool KeepTaskList = false;
    // How long one second of the notice before a suspend or power-off lasts.
    std::chrono::milliseconds AfterQueueSecond = std::chrono::seconds(1);
    // Files given at the start: added once the window is open, after the restored list.
    QStringList StartFiles;
};

class MainWindow : public QWidget
{
    Q_OBJECT

public:
    // Throws TukError when the settings cannot be loaded (nothing is written then).
    explicit MainWindow(const MainWindowOptions &options = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    AppSession &Session() { return *m_session; }
    Footer *StatusFooter() const { return m_footer; }
    TaskQueueCard *Queue() const { return m_queue; }

    // Reads the selection and the run state into every control.
    void RefreshSelection();
    Selection CurrentSelection() const;

    // Runs a window operation; a failure shows its message in the status line and in the
    // dialog "操作未完成".
    QCoro::Task<> RunUi(QCoro::Task<> operation);
    // Opens a web address with the system's handler, only for http and https.
    void OpenWeb(const QString &url);

    QCoro::Task<> PickFilesAsync();
    QCoro::Task<> PickFolderAsync();
    // Files and folders, a folder with its media files (see FileAdder::AddPathsAsync).
    QCoro::Task<> AddFilesAsync(QStringList paths);
    void ShowLog();

    // The context menus as they are when opened now (the caller owns them).
    QMenu *BuildTaskContextMenu();
    QMenu *BuildBlankContextMenu();

signals:
    // The window has opened and shown its pending store notice.
    void Opened();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void BuildUi();
    void WireEvents();
    // Ctrl+O, Ctrl+Q, F1 and Ctrl+, as a desktop user expects them.
    void WireShortcuts();
    // The run area's "队列结束后" menu and its countdown notice.
    void WireAfterQueue();
    // The four "队列结束后" choices, checked as chosen, into `menu`.
    void AddAfterQueueChoices(QMenu *menu);
    // The parameters panel inside the parameters card.
    void BuildParametersPanel();
    void WireParametersPanel();
    QCoro::Task<> OpenedAsync();
    // Counts the start in the settings unless done already; throws TukError when the settings
    // cannot be written.
    void CountOpen();
    void CountOpenAfterFirstFrame();
    QCoro::Task<> ExitFlowAsync();
    QCoro::Task<> UnsavedExitAsync(QString message);
    void RemoveSelected();
    // Shows the opener's late failure in the message dialog with that title.
    DesktopShell::LaunchFailed ShowLaunchFailure(const QString &title);
    void OpenFile(const QString &path, const QString &title);
    void RevealFile(const QString &path, const QString &title);
    QCoro::Task<> ShowSettingsAsync();
    QCoro::Task<> ShowAboutAsync();
    QCoro::Task<> TrialAsync(JobPtr task);
    QCoro::Task<> TrialResultAsync(EncodeResult result);
    JobPtr ContextTask() const;
    // The output bar: path edits, the template popup, the folder picker and the safety switches.
    void WireOutputBar();
    void RefreshOutputBar(const Selection &selection, const SelectionView &view);
    void UpdatePreview(const Selection &selection);
    void EditOutputPath(const QString &text);
    void NormalizeOutputPath();
    void ShowPathTemplates();
    QCoro::Task<> PickOutputAsync();

    WindowPrompts m_prompts;
    std::unique_ptr<AppSession> m_session;
    std::unique_ptr<DesktopIntegration> m_desktop;
    MainWindowOptions m_options;
    WindowGeometry m_geometry;

    Toolbar *m_toolbar = nullptr;
    TaskQueueCard *m_queue = nullptr;
    ParametersCard *m_parameters = nullptr;
    ParametersPanel *m_panel = nullptr;
    OutputBar *m_outputBar = nullptr;
    Footer *m_footer = nullptr;
    OnlineNotices *m_online = nullptr;
    std::unique_ptr<OutputPathEditor> m_pathEditor;

    bool m_opened = false;
    // The start is still to be counted, and its count waits for the first frame.
    bool m_openToCount = false;
    bool m_countScheduled = false;
    bool m_exitDialogOpen = false;
    bool m_exitWithoutSaving = false;
    bool m_confirmingStop = false;
    QString m_lastPickedFolder;
    // The length of the segment of the trial in progress, for its result's whole-file estimate.
    double m_trialSegment = 0;
};

} // namespace tuk::ui
