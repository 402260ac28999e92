// Texts of the replacement confirmation.
#include "app/Prompts.h"

#include <QCoreApplication>

namespace tuk {

QString ReplacementConfirmation::Body() const
{
    // The count sits between two separately translated fragments, so a Count of 5 reads as the
    // first fragment, then "5", then the second.
    return QCoreApplication::translate("Prompts", "将为选中的 ") + QString::number(Count)
        + QCoreApplication::translate(
               "Prompts",
               " 个任务开启替换。编码并验证通过后，输出会使用与原文件完全相同的文件名和"
               "扩展名，并永久删除原文件，不进入回收站。");
}

QString ReplacementConfirmation::PathList() const
{
    // mid copes with short lists: two paths give two lines, and none gives an empty string.
    QString text = Paths.mid(0, 3).join(u'\n');
    if (Paths.size() > 3)
        text += QStringLiteral("\n…");
    return text;
}

QString ReplacementConfirmation::Warning()
{
    return QCoreApplication::translate(
        "Prompts",
        "未导出的轨道、相机元数据等可能丢失。视频任务默认同时开启画面检查。此提醒在本次"
        "运行确认后不再弹出，请确认已有必要备份。");
}

QString ReplacementConfirmation::DestinationNote() const
{
    if (OtherFolders.isEmpty())
        return {};
    // With five folders, the note is the heading, three folder lines, then the ellipsis line.
    QString text
        = QCoreApplication::translate(
              "Prompts", "输出路径不在原文件所在文件夹：原文件会从原位置删除，压缩结果写入：")
        + u'\n' + OtherFolders.mid(0, 3).join(u'\n');
    if (OtherFolders.size() > 3)
        text += QStringLiteral("\n…");
    return text;
}

} // namespace tuk
