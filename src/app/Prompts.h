// The dialogs the app layer needs, implemented by each front end (window dialogs, terminal).
#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace tuk {

struct EncodeResult;

// The replacement confirmation: all texts are ready to show.
struct ReplacementConfirmation
{
    int Count = 0;
    QStringList Paths; // every source path, in selection order
    // The folders, other than the sources' own, that replacing outputs are written to.
    QStringList OtherFolders;

    static QString Title() { return QCoreApplication::translate("Prompts", "确认替换原文件"); }
    static QString Heading() { return QCoreApplication::translate("Prompts", "永久删除原文件？"); }
    QString Body() const;
    // The first three paths one per line, then "\n…" when there are more.
    QString PathList() const;
    static QString Warning();
    // Where the outputs go when that is not the sources' folders (up to three folders, then
    // "…"); empty when every output takes its source's place.
    QString DestinationNote() const;
    static QString CancelText() { return QCoreApplication::translate("Prompts", "取消"); }
    static QString ConfirmText()
    {
        return QCoreApplication::translate("Prompts", "确认替换原文件");
    }
};

class Prompts
{
public:
    virtual ~Prompts() = default;

    // true only for an explicit confirmation; closing or cancelling answers false.
    virtual QCoro::Task<bool> ConfirmReplacementAsync(ReplacementConfirmation confirmation) = 0;
    // The message dialog; completes when it is closed.
    virtual QCoro::Task<> ShowMessageAsync(QString title, QString message) = 0;
    // The result of a trial encode; completes when the dialog is closed.
    virtual QCoro::Task<> ShowTrialResultAsync(const EncodeResult &result) = 0;
};

} // namespace tuk
