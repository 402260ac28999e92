// Chinese texts for file errors, so messages shown to the user stay in one language.
#include "platform/posix/FileErrorText.h"

#include <cerrno>
#include <cstring>

namespace tuk::posix {

QString fileErrorText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("没有访问权限");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case ENOTDIR:
        return QStringLiteral("路径中的某一段不是文件夹");
    case EEXIST:
        return QStringLiteral("目标已存在");
    case ENOSPC:
        return QStringLiteral("磁盘空间不足");
    case EDQUOT:
        return QStringLiteral("超出磁盘配额");
    case EROFS:
        return QStringLiteral("文件系统为只读");
    case EIO:
        return QStringLiteral("磁盘读写错误");
    case EISDIR:
        return QStringLiteral("目标是文件夹");
    case ENAMETOOLONG:
        return QStringLiteral("路径过长");
    case EXDEV:
        return QStringLiteral("不能跨文件系统移动");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件过多");
    case EBUSY:
        return QStringLiteral("文件正被占用");
    default:
        return QStringLiteral("系统错误 %1：%2")
            .arg(error)
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace tuk::posix
