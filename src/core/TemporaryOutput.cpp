// Creating and holding the temporary output of an encode run.
#include "core/TemporaryOutput.h"

#include "platform/ReplacementOps.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace tuk {

namespace {

QString randomId()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString id;
    for (quint32 word : words)
        id += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return id;
}

} // namespace

TemporaryOutput::TemporaryOutput(const QString &folder, const QString &extension)
{
    const QDir dir(folder);
    // A fresh name is lost only to a sweep that caught it between creation and lock; the sweep
    // deletes that file, so the next name is all it takes.
    for (int attempt = 0; attempt < 8 && !m_hold; ++attempt) {
        m_path = dir.filePath(QStringLiteral(".tuk-") + randomId() + extension);
        try {
            m_hold = HeldFile::CreateNew(m_path);
        } catch (const TukError &error) {
            throw TukError::io(
                QCoreApplication::translate("TemporaryOutput", "无法写入输出文件夹：")
                    + QDir::toNativeSeparators(folder)
                    + QCoreApplication::translate("TemporaryOutput", "（") + error.message()
                    + QCoreApplication::translate("TemporaryOutput", "）"),
                std::current_exception());
        }
    }
    if (!m_hold)
        throw TukError::io(QCoreApplication::translate("TemporaryOutput", "无法写入输出文件夹：")
                           + QDir::toNativeSeparators(folder));
}

TemporaryOutput::~TemporaryOutput()
{
    // Deleted while still held, so no sweep can mistake it for someone else's leftover.
    if (m_hold && ReplacementOps::Exists(m_path))
        QFile::remove(m_path);
}

} // namespace tuk
