// The toolkit's file dialog, opened without blocking and awaited: only local files and folders
// come back, and the dialog is gone afterwards.
#pragma once

#include <QCoroTask>
#include <QFileDialog>
#include <QString>
#include <QStringList>

namespace tuk::ui {

struct PickRequest
{
    QString Title;
    // The dialog's object name, by which tests find it.
    QString ObjectName;
    QFileDialog::FileMode Mode = QFileDialog::ExistingFile;
    // Name filters in order; none shows every file.
    QStringList Filters;
    // Where the dialog starts; empty leaves the toolkit's choice.
    QString Directory;
};

struct PickResult
{
    // The chosen local paths in the dialog's order; empty when cancelled.
    QStringList Paths;
    // The folder the dialog showed when it was accepted, else empty.
    QString Directory;
};

QCoro::Task<PickResult> PickLocalPathsAsync(QWidget *parent, PickRequest request);

} // namespace tuk::ui
