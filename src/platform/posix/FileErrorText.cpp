// Chinese texts for file errors, so messages shown to the user stay in one language.
#include "platform/posix/FileErrorText.h"

#include <cerrno>
#include <cstring>

#include <QCoreApplication>

namespace tuk::posix {

// Codes that mean the same thing to the user share one text: EACCES and EPERM both read as a lack
// of access, and EMFILE (this process) and ENFILE (the whole system) both as too many open files.
QString fileErrorText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("FileErrorText", "没有访问权限");
    case ENOENT:
        return QCoreApplication::translate("FileErrorText", "文件或文件夹不存在");
    case ENOTDIR:
        return QCoreApplication::translate("FileErrorText", "路径中的某一段不是文件夹");
    case EEXIST:
        return QCoreApplication::translate("FileErrorText", "目标已存在");
    case ENOSPC:
        return QCoreApplication::translate("FileErrorText", "磁盘空间不足");
    case EDQUOT:
        return QCoreApplication::translate("FileErrorText", "超出磁盘配额");
    case EROFS:
        return QCoreApplication::translate("FileErrorText", "文件系统为只读");
    case EIO:
        return QCoreApplication::translate("FileErrorText", "磁盘读写错误");
    case EISDIR:
        return QCoreApplication::translate("FileErrorText", "目标是文件夹");
    case ENAMETOOLONG:
        return QCoreApplication::translate("FileErrorText", "路径过长");
    case EXDEV:
        return QCoreApplication::translate("FileErrorText", "不能跨文件系统移动");
    case EMFILE:
    case ENFILE:
        return QCoreApplication::translate("FileErrorText", "打开的文件过多");
    case EBUSY:
        return QCoreApplication::translate("FileErrorText", "文件正被占用");
    default:
        // Any other code keeps its number beside strerror's wording, so an unlisted error can
        // still be looked up; that wording is in the locale's encoding, hence fromLocal8Bit.
        return QCoreApplication::translate("FileErrorText", "系统错误 %1：%2")
            .arg(error)
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace tuk::posix
