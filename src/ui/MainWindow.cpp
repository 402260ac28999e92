// Main window: construction in its order, event wiring, the refresh of the frame, adding
// files, the context menus, the log viewer and the exit flow.
#include "ui/MainWindow.h"

#include "app/Background.h"
#include "app/ContextMenuView.h"
#include "app/Detached.h"
#include "app/InfoPanesView.h"
#include "app/RunSettings.h"
#include "app/TrialModel.h"
#include "app/WindowView.h"
#include "core/BuildConfig.h"
#include "core/StaleTemporaries.h"
#include "platform/TukError.h"
#include "platform/shell/DesktopShell.h"
#include "storage/BuildInfo.h"
#include "storage/UsageStore.h"
#include "storage/WindowSettings.h"
#include "ui/AboutDialog.h"
#include "ui/BodyLayout.h"
#include "ui/Dialog.h"
#include "ui/FilePicker.h"
#include "ui/Footer.h"
#include "ui/GlyphButton.h"
#include "ui/InfoPanes.h"
#include "ui/OnlineNotices.h"
#include "ui/OutputBar.h"
#include "ui/OutputPathRow.h"
#include "ui/ParametersCard.h"
#include "ui/ParametersPanel.h"
#include "ui/RunArea.h"
#include "ui/SafetySwitches.h"
#include "ui/SavePresetDialog.h"
#include "ui/SelectionCheckBox.h"
#include "ui/SettingsDialog.h"
#include "ui/TaskListView.h"
#include "ui/TaskQueueCard.h"
#include "ui/TaskRowDelegate.h"
#include "ui/Toolbar.h"
#include "ui/TrialDialog.h"
#include "ui/TrialResultDialog.h"
#include "ui/UnsavedExitDialog.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoroSignal>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace tuk::ui {

namespace {

QStringList LocalFiles(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

bool IsWebUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return !text.isEmpty() && url.isValid() && !url.isRelative()
        && (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"));
}

} // namespace

// The session is built before any widget because BuildUi and WireEvents read its workspace, runner
// and store. The order that follows matters: WireEvents connects parts that BuildUi creates, and
// the first RefreshSelection needs both the panel and the connections in place. Geometry is
// restored last, from the window state the store loads.
MainWindow::MainWindow(const MainWindowOptions &options, QWidget *parent)
    : QWidget(parent)
    , m_prompts(this)
    , m_options(options)
{
    // Window properties first; the store, presets and settings are opened by the session, which
    // throws when the settings cannot be loaded.
    setObjectName(QStringLiteral("main-window"));
    setWindowTitle(tr("Tuk快转码"));
    resize(qRound(DefaultWindowWidth), qRound(DefaultWindowHeight));
    setMinimumSize(1100, 740);
    setWindowIcon(QIcon(QStringLiteral(":/ui/Assets/app.svg")));
    setAcceptDrops(true);

    AppSessionOptions sessionOptions;
    sessionOptions.SettingsDirectory = options.SettingsDirectory;
    // The start is counted once the first frame is on screen: the write waits for the disk.
    sessionOptions.RegisterOpen = false;
    // The session is told not to count the start; the caller's wish is kept here instead, and
    // CountOpen clears it, so the store registers at most one start. That happens on whichever
    // comes first: the first painted frame, the close or the destructor.
    m_openToCount = options.RegisterOpen;
    sessionOptions.KeepTaskList = options.KeepTaskList;
    // The session gets the window's prompts by reference, so it can show dialogs through this
    // window; BuildUi later fills in the trial-result prompt on the same object.
    m_session = std::make_unique<AppSession>(m_prompts, sessionOptions);
    AppSession *session = m_session.get();
    // The path editor works on the session's workspace and editor, so it must exist after the
    // session and before WireOutputBar connects the path row to it.
    m_pathEditor = std::make_unique<OutputPathEditor>(session->Workspace(), session->Editor());

    BuildUi();
    WireEvents();
    RefreshSelection();
    m_geometry.Restore(*this, m_session->Store().LoadWindow());
}

// CountOpen can throw TukError when the store cannot be written, and a destructor must not let an
// exception escape, so the failure is only logged.
MainWindow::~MainWindow()
{
    // A window that goes without a close (the program told to quit) still counts its start.
    try {
        CountOpen();
    } catch (const TukError &e) {
        qWarning().noquote() << e.message();
    }
    // The parts hold the session's model; delete them before the session goes.
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Members such as m_session, m_desktop and m_pathEditor are destroyed after this body runs,
    // and QWidget's own destructor runs after them, so without this step the children would be
    // deleted only after the session they point into was already gone.
    qDeleteAll(children);
}

// Creates every part of the window. The parameters panel is built here because RefreshSelection,
// called at the end of the constructor, reads m_panel.
void MainWindow::BuildUi()
{
    m_toolbar = new Toolbar;
    m_footer = new Footer(UsageStore::CurrentVersion());
    m_footer->SetDebugVisible(m_session->DebugMode());
    m_outputBar = new OutputBar;
    m_queue = new TaskQueueCard(m_session->Workspace().Tasks());
    // The list asks this check each time whether files are still being added; the lambda reads the
    // workspace at call time rather than a copied flag.
    m_queue->List()->SetBusyCheck([this] { return m_session->Workspace().IsAdding(); });
    m_parameters = new ParametersCard;
    BuildParametersPanel();
    // Notices are shown on the footer, and any link they carry goes through OpenWeb, so only
    // absolute http or https links reach the desktop opener.
    m_online = new OnlineNotices(this, *m_footer, [this](const QString &url) { OpenWeb(url); });
    // The session calls this prompt when a trial run ends; it is filled in before any run can
    // start. TrialResultAsync reads m_trialSegment, which TrialAsync sets.
    m_prompts.TrialResult = [this](const EncodeResult &result) {
        return TrialResultAsync(result);
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    // Only the body gets stretch factor 1, so the toolbar, output bar and footer keep their own
    // heights and every extra pixel on resize goes to the queue and the parameters.
    layout->addLayout(new BodyLayout(m_queue, m_parameters), 1);
    layout->addWidget(m_outputBar);
    layout->addWidget(m_footer);
}

// Connects the widgets to the session's workspace, runner and actions. It needs every part from
// BuildUi, and it creates m_desktop before calling WireAfterQueue, which reads
// m_desktop->AfterQueue().
void MainWindow::WireEvents()
{
    Workspace &workspace = m_session->Workspace();
    QueueRunner &runner = m_session->Runner();
    TaskListView *list = m_queue->List();

    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::RefreshSelection);
    connect(list, &TaskListView::DeleteRequested, this, &MainWindow::RemoveSelected);
    connect(list, &TaskListView::ContextMenuRequested, this,
            [this](bool onTask, const QPoint &pos) {
                // The flag tells whether the right-click landed on a task row. Each menu is built
                // afresh, so its enabled states match the selection at that moment. The menus are
                // parented to the window, so WA_DeleteOnClose is what frees each one once it
                // closes.
                QMenu *menu = onTask ? BuildTaskContextMenu() : BuildBlankContextMenu();
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(pos);
            });
    // A right-click on the card outside the list gets the same blank-area menu.
    connect(m_queue, &TaskQueueCard::BlankMenuRequested, this, [this](const QPoint &pos) {
        QMenu *menu = BuildBlankContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(pos);
    });
    connect(m_queue, &TaskQueueCard::AddFilesRequested, this, [this] { RunUi(PickFilesAsync()); });
    // The count and the hint follow the rows as they come and go (a long add shows each file as
    // it arrives); everything else waits for the refresh at the end of the change.
    const auto showCount = [this, list] {
        // The count comes from the list's model, so it matches the rows on screen: removing the
        // last of 3 rows gives 0, which shows the empty hint.
        const int rows = list->model()->rowCount();
        m_queue->SetCountText(TaskCountText(rows));
        m_queue->SetEmptyHintVisible(rows == 0);
    };
    // rowsInserted and rowsRemoved share a signature, so one loop connects both to the same
    // lambda; modelReset has no parameters and is connected on its own.
    for (const auto rowsChanged :
         {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(list->model(), rowsChanged, this, showCount);
    connect(list->model(), &QAbstractItemModel::modelReset, this, showCount);
    // Play and reveal act on the job's last output, not its source, and a failure is reported
    // under a title that names the action.
    connect(list->Delegate(), &TaskRowDelegate::PlayRequested, this,
            [this](const JobPtr &job) { OpenFile(job->LastOutput(), tr("无法播放输出文件")); });
    connect(list->Delegate(), &TaskRowDelegate::RevealRequested, this,
            [this](const JobPtr &job) { RevealFile(job->LastOutput(), tr("无法打开输出目录")); });

    // The add button, the add-files menu action, the queue card's request and Ctrl+O all start the
    // same picker through RunUi.
    connect(m_toolbar->AddFiles(), &QPushButton::clicked, this,
            [this] { RunUi(PickFilesAsync()); });
    connect(m_toolbar->AddFilesAction(), &QAction::triggered, this,
            [this] { RunUi(PickFilesAsync()); });
    connect(m_toolbar->AddFolderAction(), &QAction::triggered, this,
            [this] { RunUi(PickFolderAsync()); });
    connect(m_toolbar->Remove(), &QPushButton::clicked, this, &MainWindow::RemoveSelected);
    connect(m_toolbar->Clear(), &QPushButton::clicked, this,
            [this] { m_session->Actions().ClearList(); });
    connect(m_toolbar->Retry(), &QPushButton::clicked, this,
            [this] { m_session->Actions().RetrySelected(CurrentSelection()); });
    connect(m_toolbar->Log(), &QPushButton::clicked, this, &MainWindow::ShowLog);
    connect(m_toolbar->Settings(), &QPushButton::clicked, this,
            [this] { RunUi(ShowSettingsAsync()); });
    connect(m_toolbar->About(), &QPushButton::clicked, this, [this] { RunUi(ShowAboutAsync()); });
    WireShortcuts();

    RunArea *run = m_outputBar->Run();
    // Start toggles between start and pause in the runner; going through RunUi means an error
    // thrown by the coroutine ends up in the status line and a message box.
    connect(run->Start(), &QPushButton::clicked, this,
            [this] { RunUi(m_session->Runner().StartOrPauseAsync()); });
    connect(run->Stop(), &QPushButton::clicked, this, [this] { m_session->Runner().Stop(); });

    WireOutputBar();

    // Status, queue text and progress go straight to their widgets without a full refresh; only
    // RefreshRequested re-describes the whole window.
    connect(&workspace, &Workspace::StatusTextChanged, m_footer, &Footer::SetStatus);
    connect(&workspace, &Workspace::QueueTextChanged, run, &RunArea::SetQueueText);
    connect(&workspace, &Workspace::ProgressChanged, run, &RunArea::SetProgress);
    connect(&workspace, &Workspace::RefreshRequested, this, &MainWindow::RefreshSelection);
    connect(&workspace, &Workspace::SelectRequested, list, &TaskListView::SelectTasks);
    // A close asked for by the runner goes through closeEvent and its exit checks like any other
    // close.
    connect(&runner, &QueueRunner::CloseRequested, this, &QWidget::close);
    connect(m_session.get(), &AppSession::SettingsChanged, this, &MainWindow::RefreshSelection);
    // The desktop integration is given a check for whether the window is active and the
    // after-queue option from the caller. Its notices only reach the debug log.
    m_desktop = std::make_unique<DesktopIntegration>(
        *m_session, [this] { return isActiveWindow(); }, m_options.AfterQueueSecond);
    connect(m_desktop.get(), &DesktopIntegration::Notice, this,
            [](const QString &text) { qWarning().noquote() << text; });
    connect(m_desktop.get(), &DesktopIntegration::RaiseRequested, this, [this] {
        // showNormal brings a minimized window back before it is raised and activated.
        showNormal();
        raise();
        activateWindow();
    });
    WireAfterQueue();

    connect(m_footer, &Footer::NoticeClicked, this, &MainWindow::OpenWeb);
    connect(m_footer, &Footer::VersionClicked, this,
            [this] { RunUi(m_online->ShowUpdateAsync()); });
    WireParametersPanel();
    // Each finished file is reported to the online notices together with the settings in force at
    // that moment.
    connect(&runner, &QueueRunner::FileCompleted, this, [this](const EncodeOptions &options) {
        m_online->ReportCompletedFile(options, m_session->Settings());
    });
}

// Keeps the run area's after-queue caption, menu checks and countdown notice in step with the
// flow, whichever menu changed its action.
void MainWindow::WireAfterQueue()
{
    RunArea *run = m_outputBar->Run();
    AfterQueueFlow &flow = m_desktop->AfterQueue();
    AddAfterQueueChoices(run->AfterQueueMenu());
    // For None the caption is empty, while the second text always carries the label after its
    // prefix. The checks are set by comparing each action's stored integer with the flow's action.
    const auto showChoice = [run](AfterQueueAction action) {
        const QString label = AfterQueueFlow::Label(action);
        run->SetAfterQueueCaption(action == AfterQueueAction::None ? QString() : label,
                                  tr("队列结束后：") + label);
        for (QAction *choice : run->AfterQueueMenu()->actions())
            choice->setChecked(choice->data().toInt() == int(action));
    };
    connect(&flow, &AfterQueueFlow::ActionChanged, this, showChoice);
    // Called once now, so the run area shows the flow's starting action before any change arrives.
    showChoice(flow.Action());
    connect(&flow, &AfterQueueFlow::CountdownChanged, this,
            [run, &flow] { run->SetNotice(flow.NoticeText()); });
    connect(run->CancelNotice(), &QPushButton::clicked, &flow, &AfterQueueFlow::Cancel);
    // When the countdown ends, the window closes through closeEvent, so a running queue or a
    // failed settings write is still handled there.
    connect(&flow, &AfterQueueFlow::QuitRequested, this, &QWidget::close);
}

// Runs for the run area's menu and again for each blank-area menu built. Each call makes its own
// exclusive group, parented to that menu, so the group dies with the menu. The integer stored in
// each action's data is what showChoice compares against.
void MainWindow::AddAfterQueueChoices(QMenu *menu)
{
    AfterQueueFlow &flow = m_desktop->AfterQueue();
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    const std::pair<AfterQueueAction, const char *> choices[] {
        {AfterQueueAction::None, "after-queue-none"},
        {AfterQueueAction::Quit, "after-queue-quit"},
        {AfterQueueAction::Suspend, "after-queue-suspend"},
        {AfterQueueAction::PowerOff, "after-queue-poweroff"}};
    for (const auto &[action, name] : choices) {
        QAction *choice = menu->addAction(AfterQueueFlow::Label(action));
        choice->setObjectName(QString::fromLatin1(name));
        choice->setCheckable(true);
        choice->setChecked(flow.Action() == action);
        choice->setData(int(action));
        group->addAction(choice);
        // The flow is the connection's context, so the connection ends with the flow. action =
        // action copies the structured binding, because a lambda cannot capture a structured
        // binding directly before C++20.
        connect(choice, &QAction::triggered, &flow,
                [&flow, action = action] { flow.SetAction(action); });
    }
}

void MainWindow::WireShortcuts()
{
    // Each key presses its button, so it does exactly what the button does and nothing while
    // the button is disabled; Ctrl+Q closes the window through the exit flow.
    const auto bind = [this](const QKeySequence &keys, QAbstractButton *button) {
        connect(new QShortcut(keys, this), &QShortcut::activated, button, &QAbstractButton::click);
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_O), m_toolbar->AddFiles());
    bind(QKeySequence(Qt::CTRL | Qt::Key_Comma), m_toolbar->Settings());
    bind(QKeySequence(Qt::Key_F1), m_queue->HelpButton());
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this,
            &QWidget::close);
}

// The selected tasks and the current task are carried separately; the context menus pick their
// task through MenuContextTask from both.
Selection MainWindow::CurrentSelection() const
{
    return {m_queue->List()->SelectedTasks(), m_queue->List()->CurrentTask()};
}

// DescribeWindow works out every enabled state from the workspace and the selection in one view,
// so this method only copies that view onto the widgets. The add menu button follows
// AddFilesEnabled, the same as the add button.
void MainWindow::RefreshSelection()
{
    const Selection selection = CurrentSelection();
    const WindowView view = DescribeWindow(m_session->Workspace(), selection);
    m_queue->SetCountText(view.TaskCountText);
    m_queue->SetEmptyHintVisible(view.EmptyHintVisible);
    m_toolbar->AddFiles()->setEnabled(view.AddFilesEnabled);
    m_toolbar->AddMenuButton()->setEnabled(view.AddFilesEnabled);
    m_toolbar->Remove()->setEnabled(view.RemoveEnabled);
    m_toolbar->Clear()->setEnabled(view.ClearEnabled);
    m_toolbar->Retry()->setEnabled(view.RetryEnabled);
    m_toolbar->Log()->setEnabled(view.LogEnabled);
    m_toolbar->Settings()->setEnabled(view.SettingsEnabled);
    m_toolbar->About()->setEnabled(view.AboutEnabled);
    m_parameters->SavePreset()->setEnabled(view.SavePresetEnabled);
    // The multi-file label shows only when two or more tasks are selected.
    m_parameters->MultiFileLabel()->setVisible(selection.Tasks.size() > 1);
    m_panel->Refresh(selection);
    RunArea *run = m_outputBar->Run();
    run->Stop()->setEnabled(view.StopEnabled);
    run->Start()->setEnabled(view.StartEnabled);
    run->SetStartCaption(view.StartCaption);
    // Without this, the run area would keep the last queue text it received through
    // QueueTextChanged.
    if (view.ClearQueueLine)
        run->SetQueueText(QString());
    // The panel has just described the selection; the output bar shows the same view.
    RefreshOutputBar(selection, m_panel->LastView());
}

void MainWindow::WireOutputBar()
{
    // Edits, normalizing and template requests from the path row go through the path editor,
    // always for the selection current at that moment.
    OutputPathRow *path = m_outputBar->Path();
    connect(path, &OutputPathRow::TextEdited, this, &MainWindow::EditOutputPath);
    connect(path, &OutputPathRow::NormalizeRequested, this, &MainWindow::NormalizeOutputPath);
    connect(path, &OutputPathRow::TemplatesRequested, this, &MainWindow::ShowPathTemplates);
    connect(path, &OutputPathRow::TemplateChosen, this, [this](const QString &pathTemplate) {
        m_pathEditor->ChooseTemplate(CurrentSelection(), pathTemplate);
    });
    connect(path, &OutputPathRow::FolderRequested, this, [this] { RunUi(PickOutputAsync()); });

    SafetySwitches *safety = m_outputBar->Safety();
    // Overwrite and frame checking pass the full three-state value to the panel's actions.
    connect(safety->Overwrite(), &SelectionCheckBox::StateClicked, this, [this](CheckState state) {
        m_panel->Actions().Check(CurrentSelection(), PanelCheck::Overwrite, state);
    });
    connect(safety->CheckFrames(), &SelectionCheckBox::StateClicked, this,
            [this](CheckState state) {
                m_panel->Actions().Check(CurrentSelection(), PanelCheck::CheckFrames, state);
            });
    connect(safety->ReplaceSource(), &SelectionCheckBox::StateClicked, this,
            [this](CheckState state) {
                // Replacing the source is armed through an asynchronous call run via RunUi. Only
                // Unchecked turns it off, so a partly checked box counts as on.
                const Selection selection = CurrentSelection();
                RunUi(m_session->Arming().ChangeReplacementAsync(selection,
                                                                 state != CheckState::Unchecked));
            });
}

void MainWindow::RefreshOutputBar(const Selection &selection, const SelectionView &view)
{
    // Fills the source pane, the path field, the safety switches and the preview for one
    // selection. The caller passes the panel's view, so the switches match the panel.
    const InfoPaneView source = DescribeSourcePane(selection.Tasks);
    m_queue->Info()->SetSource(source.Title, source.Text, source.TitleToolTip, source.TextToolTip);
    const PathFieldView path
        = DescribePathField(selection.Tasks, m_session->Workspace().IsEditable(selection));
    m_outputBar->Path()->ShowField(path);
    // The editor is told about the same field view that the row has just been given.
    m_pathEditor->Shown(path);
    m_outputBar->Safety()->Show(view);
    UpdatePreview(selection);
}

void MainWindow::UpdatePreview(const Selection &selection)
{
    // Time-based template variables show the moment of this update.
    const QDateTime now = QDateTime::currentDateTime();
    // The variables are rebuilt from the current settings on every call, so a settings change
    // shows at the next refresh. The same variables, time and forecast feed both the output pane
    // and the path row preview, so the two show the same resolved names.
    const PathVariables variables = PathVariablesFrom(m_session->Settings());
    const auto &forecast = m_session->Workspace().Forecast();
    const InfoPaneView output = DescribeOutputPane(selection.Tasks, variables, now,
                                                   PathTemplates::NativeStyle(), forecast);
    m_queue->Info()->SetOutput(output.Title, output.Text, output.TitleToolTip, output.TextToolTip);
    m_outputBar->Path()->ShowPreview(
        ResolvedPreview(selection.Tasks, variables, now, PathTemplates::NativeStyle(), forecast));
}

void MainWindow::EditOutputPath(const QString &text)
{
    const Selection selection = CurrentSelection();
    // The preview is rebuilt only when the editor reports that the text changed the tasks.
    if (m_pathEditor->TextChanged(selection, text, false))
        UpdatePreview(selection);
}

void MainWindow::NormalizeOutputPath()
{
    QLineEdit *field = m_outputBar->Path()->Field();
    const bool editable = m_session->Workspace().IsEditable(CurrentSelection());
    // The caret position goes in as well, so the result says where the caret belongs in the
    // rewritten text; an empty result means there is nothing to change.
    const std::optional<EditorText> normalized
        = tuk::NormalizePathEditor(field->text(), field->cursorPosition(), editable);
    if (!normalized)
        return;
    // An ordinary text change: it is applied to the tasks like a keystroke.
    field->setText(normalized->Text);
    // The caret is set after the text, because setText moves a QLineEdit's cursor to the end.
    field->setCursorPosition(normalized->Caret);
}

void MainWindow::ShowPathTemplates()
{
    const PathVariables variables = PathVariablesFrom(m_session->Settings());
    // The template choices are resolved for the current selection at this moment, with the same
    // settings variables and forecast that the preview uses.
    m_outputBar->Path()->OpenTemplates(
        TemplateChoices(CurrentSelection().Tasks, variables, QDateTime::currentDateTime(),
                        PathTemplates::NativeStyle(), m_session->Workspace().Forecast()));
}

// A cancelled dialog gives no paths and leaves the output folder unchanged; if several paths come
// back, only the first is used.
QCoro::Task<> MainWindow::PickOutputAsync()
{
    PickRequest request;
    request.Title = tr("选择输出目录");
    request.ObjectName = QStringLiteral("folder-picker");
    request.Mode = QFileDialog::Directory;
    const PickResult chosen = co_await PickLocalPathsAsync(this, request);
    // Only a local folder is a place to write to.
    if (!chosen.Paths.isEmpty())
        m_pathEditor->PickFolder(CurrentSelection(), chosen.Paths.first());
}

void MainWindow::BuildParametersPanel()
{
    ParametersPanel::Hooks hooks;
    // The panel gets hooks rather than the window itself: it reads the selection through them and
    // sends its asynchronous work through RunUi, so its failures are reported like the window's
    // own.
    hooks.CurrentSelection = [this] {
        return CurrentSelection();
    };
    hooks.RunUi = [this](QCoro::Task<> operation) {
        RunUi(std::move(operation));
    };
    m_panel = new ParametersPanel(*m_session, std::move(hooks));
    // The panel goes in at index 0 of the parameters stack.
    m_parameters->Stack()->insertWidget(0, m_panel);
}

void MainWindow::WireParametersPanel()
{
    connect(m_parameters->SavePreset(), &QPushButton::clicked, this,
            [this] { RunUi(ShowSavePresetAsync(this, *m_session, CurrentSelection())); });
}

// Every asynchronous action started from the interface passes through here. A TukError's message,
// or a std::exception's what() read as local 8-bit text, becomes both the status line and a
// message box. A failure with an empty message shows nothing. If the window was deleted while
// waiting, nothing is touched.
QCoro::Task<> MainWindow::RunUi(QCoro::Task<> operation)
{
    QPointer<MainWindow> self(this);
    QString failure;
    try {
        co_await std::move(operation);
    } catch (const TukError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    if (failure.isEmpty() || !self)
        co_return;
    // Through the workspace, which knows what the status line shows (a settings change may
    // clear it).
    m_session->Workspace().SetStatus(failure);
    co_await ui::ShowMessageAsync(this, tr("操作未完成"), failure);
}

// Text that is not an absolute http or https link is ignored without a word. A failure can come at
// once as a TukError or later through the callback. By then the window may be gone, hence the
// QPointer check.
void MainWindow::OpenWeb(const QString &url)
{
    if (!IsWebUrl(url))
        return;
    try {
        DesktopShell::OpenUrl(url, [self = QPointer<MainWindow>(this)](const QString &message) {
            if (self)
                self->m_session->Workspace().SetStatus(tr("无法打开链接：") + message);
        });
    } catch (const TukError &e) {
        m_session->Workspace().SetStatus(tr("无法打开链接：") + e.message());
    }
}

QCoro::Task<> MainWindow::PickFilesAsync()
{
    PickRequest request;
    request.Title = tr("添加视频或音频");
    request.ObjectName = QStringLiteral("file-picker");
    request.Mode = QFileDialog::ExistingFiles;
    // The first filter lists the common video and audio extensions; the second lets any file be
    // chosen.
    request.Filters = {tr("媒体文件")
                           + QStringLiteral(" (*.mp4 *.mov *.mxf *.mkv *.avi *.mts *.m2ts *.webm "
                                            "*.wav *.mp3 *.m4a *.flac *.aac *.ogg *.wma)"),
                       tr("所有文件") + QStringLiteral(" (*)")};
    // The dialog opens in the folder of the last pick. The folder is remembered only when the
    // dialog reports one, so a cancelled pick keeps the previous folder.
    request.Directory = m_lastPickedFolder;
    const PickResult chosen = co_await PickLocalPathsAsync(this, request);
    if (!chosen.Directory.isEmpty())
        m_lastPickedFolder = chosen.Directory;
    // Whatever paths come back, possibly none, are handed to the same adder that drops use.
    co_await AddFilesAsync(chosen.Paths);
}

QCoro::Task<> MainWindow::PickFolderAsync()
{
    PickRequest request;
    request.Title = tr("添加文件夹");
    request.ObjectName = QStringLiteral("folder-picker");
    request.Mode = QFileDialog::Directory;
    request.Directory = m_lastPickedFolder;
    const PickResult chosen = co_await PickLocalPathsAsync(this, request);
    if (!chosen.Directory.isEmpty())
        m_lastPickedFolder = chosen.Directory;
    co_await AddFilesAsync(chosen.Paths);
}

// The list is taken by value, so the coroutine keeps its own copy across suspension instead of a
// reference that could outlive the caller's list.
QCoro::Task<> MainWindow::AddFilesAsync(QStringList paths)
{
    co_await m_session->Adder().AddPathsAsync(std::move(paths));
}

void MainWindow::RemoveSelected()
{
    m_session->Actions().RemoveSelected(CurrentSelection());
}

JobPtr MainWindow::ContextTask() const
{
    return MenuContextTask(CurrentSelection());
}

DesktopShell::LaunchFailed MainWindow::ShowLaunchFailure(const QString &title)
{
    // The opener may answer after the window has gone; then there is no one left to tell.
    return [self = QPointer<MainWindow>(this), title](const QString &message) {
        if (self)
            self->RunUi(self->m_prompts.ShowMessageAsync(title, message));
    };
}

void MainWindow::OpenFile(const QString &path, const QString &title)
{
    // Failures arrive two ways: thrown at once, or reported later through the callback. Both end
    // as a message box under the given title.
    try {
        DesktopShell::OpenExternalFile(path, ShowLaunchFailure(title));
    } catch (const TukError &e) {
        RunUi(m_prompts.ShowMessageAsync(title, e.message()));
    }
}

void MainWindow::RevealFile(const QString &path, const QString &title)
{
    try {
        DesktopShell::RevealFile(path, ShowLaunchFailure(title));
    } catch (const TukError &e) {
        RunUi(m_prompts.ShowMessageAsync(title, e.message()));
    }
}

void MainWindow::ShowLog()
{
    // Only the first selected task is shown. Its log file is opened only when the path names an
    // existing regular file.
    const JobList selected = m_queue->List()->SelectedTasks();
    if (selected.isEmpty())
        return;
    const JobPtr task = selected.first();
    if (!task->LogPath().isEmpty() && QFileInfo(task->LogPath()).isFile()) {
        try {
            DesktopShell::OpenTextFile(
                task->LogPath(), [self = QPointer<MainWindow>(this)](const QString &message) {
                    if (!self)
                        return;
                    // A failure to open the log sets the status line and shows the message, both
                    // for a later callback and for an immediate throw.
                    self->m_session->Workspace().SetStatus(message);
                    self->RunUi(self->m_prompts.ShowMessageAsync(tr("任务信息"), message));
                });
        } catch (const TukError &e) {
            m_session->Workspace().SetStatus(e.message());
            RunUi(m_prompts.ShowMessageAsync(tr("任务信息"), e.message()));
        }
        return;
    }
    // With no log file, the task's error text is shown instead, or a note that there is no log yet
    // when that is empty too.
    const QString text = task->Error().isEmpty() ? tr("当前任务尚无日志。") : task->Error();
    RunUi(m_prompts.ShowMessageAsync(tr("任务信息"), text));
}

QMenu *MainWindow::BuildTaskContextMenu()
{
    // The enabled states come from DescribeTaskMenu. The context task is captured when the menu is
    // built, so open, trial and reveal act on that task even if the selection changes while the
    // menu is open. Skip, duplicate and remove read the selection when triggered.
    const TaskMenuView view = DescribeTaskMenu(m_session->Workspace(), CurrentSelection());
    const JobPtr context = ContextTask();
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("task-menu"));

    QAction *open = menu->addAction(tr("打开文件"));
    open->setEnabled(view.Open);
    connect(open, &QAction::triggered, this, [this, context] {
        if (!context)
            return;
        // After the source has been replaced, its path no longer holds the original, so a message
        // is shown instead of opening it.
        if (context->SourceReplaced()) {
            RunUi(m_prompts.ShowMessageAsync(tr("无法打开原文件"),
                                             tr("这个任务已经替换原文件，原文件不再存在。")));
            return;
        }
        OpenFile(context->Path(), tr("无法打开原文件"));
    });

    QAction *trial = menu->addAction(tr("试压一段…"));
    trial->setObjectName(QStringLiteral("trial"));
    trial->setEnabled(view.Trial);
    connect(trial, &QAction::triggered, this, [this, context] { RunUi(TrialAsync(context)); });

    // The label follows view.Unskip, but both labels trigger the same toggle on the selection.
    QAction *skip = menu->addAction(view.Unskip ? tr("需处理此任务") : tr("不处理此任务"));
    skip->setEnabled(view.Skip);
    connect(skip, &QAction::triggered, this,
            [this] { m_session->Actions().ToggleSkipped(CurrentSelection()); });

    menu->addSeparator();
    QAction *duplicate = menu->addAction(tr("复制任务"));
    duplicate->setEnabled(view.Duplicate);
    connect(duplicate, &QAction::triggered, this,
            [this] { m_session->Actions().DuplicateSelected(CurrentSelection()); });
    QAction *folder = menu->addAction(tr("打开所在目录"));
    folder->setEnabled(view.Folder);
    connect(folder, &QAction::triggered, this, [this, context] {
        if (!context)
            return;
        // The source is revealed while it still exists; otherwise the last output is, as after a
        // replaced source.
        const QString path
            = QFileInfo::exists(context->Path()) ? context->Path() : context->LastOutput();
        RevealFile(path, tr("无法打开所在目录"));
    });
    QAction *remove = menu->addAction(tr("删除任务"));
    remove->setEnabled(view.Remove);
    connect(remove, &QAction::triggered, this, &MainWindow::RemoveSelected);
    return menu;
}

QMenu *MainWindow::BuildBlankContextMenu()
{
    const BlankMenuView view = DescribeBlankMenu(m_session->Workspace());
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("blank-menu"));
    QAction *add = menu->addAction(tr("添加文件"));
    add->setEnabled(view.Add);
    connect(add, &QAction::triggered, this, [this] { RunUi(PickFilesAsync()); });
    QAction *addFolder = menu->addAction(tr("添加文件夹…"));
    addFolder->setObjectName(QStringLiteral("add-folder"));
    addFolder->setEnabled(view.Add);
    connect(addFolder, &QAction::triggered, this, [this] { RunUi(PickFolderAsync()); });
    QAction *clear = menu->addAction(tr("清空列表"));
    clear->setEnabled(view.Clear);
    connect(clear, &QAction::triggered, this, [this] { m_session->Actions().ClearList(); });
    menu->addSeparator();
    QMenu *after = menu->addMenu(tr("队列结束后"));
    after->setObjectName(QStringLiteral("after-queue-choices"));
    // The submenu gets its own exclusive group, and its checks start from the flow's current
    // action.
    AddAfterQueueChoices(after);
    return menu;
}

QCoro::Task<> MainWindow::ShowSettingsAsync()
{
    AppSession *session = m_session.get();
    // The dialog saves through the session's callback; the window is refreshed only when the
    // dialog returns saved settings.
    const std::optional<AppSettings> saved = co_await ui::ShowSettingsAsync(
        this, session->Settings(), session->Store().FilePath(),
        [session](const AppSettings &settings) { session->SaveSettings(settings); });
    if (saved)
        RefreshSelection();
}

QCoro::Task<> MainWindow::TrialAsync(JobPtr task)
{
    if (!task)
        co_return;
    QPointer<MainWindow> self(this);
    trial::RequireDuration(*task);
    const std::optional<TrialRange> range = co_await ShowTrialDialogAsync(this, *task);
    // Three things are checked again after the dialog, since any of them can change while it is
    // open: that the window still exists, that a range was chosen, and that the workspace still
    // lets this task's trial start.
    if (!self || !range || !trial::CanStart(m_session->Workspace(), task))
        co_return;
    // Kept for TrialResultAsync, which reports the segment's length next to the source's length
    // and size.
    m_trialSegment = range->Duration();
    co_await m_session->Runner().RunJobsAsync(task, *range);
}

QCoro::Task<> MainWindow::TrialResultAsync(EncodeResult result)
{
    // The runner still holds the task while it shows the result.
    const JobPtr task = m_session->Workspace().RunningTask();
    TrialSource source;
    if (task) {
        source.Bytes = task->SourceBytes();
        // Without probed info the source duration is 0.
        source.Duration = task->Info() ? task->Info()->Duration : 0;
    }
    source.SegmentDuration = m_trialSegment;
    // Named, not temporaries: GCC 12 destroys a temporary converted into a coroutine's
    // parameter twice. The dialog is the window's child, so `this` outlives both.
    const FileAction play = [this](const QString &path) {
        OpenFile(path, tr("无法播放试压文件"));
    };
    const FileAction reveal = [this](const QString &path) {
        RevealFile(path, tr("无法打开所在目录"));
    };
    co_await ShowTrialResultAsync(this, result, source, play, reveal);
}

QCoro::Task<> MainWindow::ShowAboutAsync()
{
    co_await ui::ShowAboutAsync(this, m_session->Store().Read(), UsageStore::CurrentVersion(),
                                BuildInfo::Date());
}

bool MainWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The window's own paint comes first in a frame, and the frame reaches the screen before the
    // event loop runs again.
    if (event->type() == QEvent::Paint && m_openToCount && !m_countScheduled) {
        // The flag keeps repeated paints from scheduling more than one timer. The zero-delay timer
        // runs only after the current event returns.
        m_countScheduled = true;
        QTimer::singleShot(0, this, &MainWindow::CountOpenAfterFirstFrame);
    }
    return handled;
}

void MainWindow::CountOpen()
{
    // std::exchange clears the flag before the write, so RegisterOpen is tried at most once, even
    // if it throws.
    if (!std::exchange(m_openToCount, false))
        return;
    m_session->Store().RegisterOpen();
}

void MainWindow::CountOpenAfterFirstFrame()
{
    try {
        // The message is shown detached, so the timer's callback returns at once instead of
        // waiting on the dialog.
        CountOpen();
    } catch (const TukError &e) {
        // The settings could be read but not written: said now, and again at the close, whose
        // write fails the same way.
        RunDetached(ui::ShowMessageAsync(this, tr("配置文件"), e.message()), m_session->Workspace(),
                    "the start count");
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show focuses the list and starts the opening work; later shows after a hide
    // pass straight through.
    if (!m_opened) {
        m_opened = true;
        m_queue->List()->setFocus();
        RunDetached(OpenedAsync(), m_session->Workspace(), "opening the window");
    }
}

QCoro::Task<> MainWindow::OpenedAsync()
{
    QPointer<MainWindow> self(this);
    // The steps after this keep an order: first cleanup, then the store notice, then the restored
    // task list and its notice, and last the adding. Each wait on a dialog or on the list is
    // followed by a check that the window still exists.
    m_geometry.MarkOpened(*this);
    // Temporary outputs of a TukPress that was killed are removed from the usual output folders;
    // a running TukPress holds its own, so they are never touched.
    const AppSettings &settings = m_session->Settings();
    // The two default folders are copied into the lambda, because it runs in the background and
    // the settings may change meanwhile. Empty entries are skipped.
    RunInBackground([folders = QStringList {settings.DefaultPath1, settings.DefaultPath2}] {
        for (const QString &folder : folders)
            if (!folder.isEmpty())
                StaleTemporaries::Remove(folder);
    });
    const QString notice = m_session->StoreNotice();
    if (!notice.isEmpty()) {
        m_session->ClearStoreNotice();
        co_await ui::ShowMessageAsync(this, tr("配置文件"), notice);
        if (!self)
            co_return;
    }
    QStringList toAdd;
    if (QueuePersistence *taskList = m_session->TaskListFile()) {
        // The saved list is read while the window paints; its notice comes with it.
        co_await taskList->RestoredAsync();
        if (!self)
            co_return;
        const QString damaged = taskList->Notice();
        if (!damaged.isEmpty()) {
            taskList->ClearNotice();
            co_await ui::ShowMessageAsync(this, tr("任务列表"), damaged);
            if (!self)
                co_return;
        }
        // Files still being read when the list was saved are read again.
        toAdd = taskList->UnprobedSources();
    }
    // One batch: a second one would be refused while the first is still being added.
    toAdd += m_options.StartFiles;
    // The adding is started but not awaited, so Opened is emitted while files may still be
    // arriving.
    if (!toAdd.isEmpty())
        RunUi(AddFilesAsync(toAdd));
    emit Opened();
    // The online notices start only when starts are counted and this is not a smoke run.
    if (m_options.RegisterOpen && !m_options.SmokeDirectory)
        m_online->StartAsync(m_session->Store().Snapshot().GUID, m_session->DebugMode());
}

void MainWindow::changeEvent(QEvent *event)
{
    // A state change is recorded before the base class handles the event, while moves and resizes
    // are captured after theirs.
    if (event->type() == QEvent::WindowStateChange)
        m_geometry.StateChanged(*this);
    QWidget::changeEvent(event);
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    m_geometry.Capture(*this);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_geometry.Capture(*this);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag is refused while an add is running or when it carries no local file. The move handler
    // repeats the same test, so the cursor stays truthful while the mouse moves.
    if (!m_session->Workspace().IsAdding() && !LocalFiles(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_session->Workspace().IsAdding() && !LocalFiles(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::dropEvent(QDropEvent *event)
{
    // The drop is accepted either way, then adding is checked again, since an add may have started
    // between the drag and the drop.
    event->accept();
    if (m_session->Workspace().IsAdding())
        return;
    const QStringList paths = LocalFiles(event->mimeData());
    RunUi(AddFilesAsync(paths));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // While the unsaved-exit dialog is up, every further close is refused.
    if (m_exitDialogOpen) {
        event->ignore();
        return;
    }
    QueueRunner &runner = m_session->Runner();
    // While the runner is running, the window stays open. When the runner has been set to close
    // after stopping, as StopForClose asks in ExitFlowAsync, the close goes on.
    if (runner.IsRunning() && !runner.CloseAfterStop()) {
        event->ignore();
        // m_confirmingStop keeps a second close request from opening a second confirmation.
        if (!m_confirmingStop)
            RunDetached(ExitFlowAsync(), m_session->Workspace(), "the exit flow");
        return;
    }
    if (m_exitWithoutSaving) {
        // The user chose to leave the settings as they are, the start count too.
        m_openToCount = false;
        // No exit state is written on this path.
        event->accept();
        m_online->Dispose();
        return;
    }
    try {
        // Closed before its first frame was on screen: the start still counts, once.
        CountOpen();
        // The exit state is written before the close is accepted, so a failed write keeps the
        // window open.
        m_session->Store().RegisterExit(m_geometry.ExitState(*this));
        event->accept();
        m_online->Dispose();
    } catch (const TukError &e) {
        // A failed write keeps the window open and asks whether to leave anyway; m_exitDialogOpen
        // refuses other closes until that answer comes.
        event->ignore();
        m_exitDialogOpen = true;
        RunDetached(UnsavedExitAsync(e.message()), m_session->Workspace(), "the unsaved exit");
    }
}

QCoro::Task<> MainWindow::UnsavedExitAsync(QString message)
{
    QPointer<MainWindow> self(this);
    const bool quit
        = co_await ConfirmUnsavedExitAsync(this, message, m_session->Store().FilePath());
    if (!self)
        co_return;
    m_exitDialogOpen = false;
    // If the user chooses to quit, the flag set here sends the following close through the branch
    // that accepts without writing again.
    m_exitWithoutSaving = quit;
    if (quit)
        close();
}

QCoro::Task<> MainWindow::ExitFlowAsync()
{
    QPointer<MainWindow> self(this);
    m_confirmingStop = true;
    // Asks before stopping a running queue. Nothing is decided until the answer, and the window
    // may have been deleted meanwhile.
    const bool stop = co_await ConfirmAsync(this, tr("任务正在运行，停止编码并退出？"));
    if (!self)
        co_return;
    m_confirmingStop = false;
    QueueRunner &runner = m_session->Runner();
    // If the queue is still running, it is stopped for the close, and the runner's later close
    // request then passes closeEvent. If it stopped on its own while the question was open, the
    // window closes at once. A refusal leaves everything as it was.
    if (stop && runner.IsRunning())
        runner.StopForClose();
    else if (stop)
        close();
}

} // namespace tuk::ui
