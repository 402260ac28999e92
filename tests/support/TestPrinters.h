// Makes gtest print QStrings readably in failure messages.
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// These overloads sit in Qt's namespace so gtest finds them by argument-dependent lookup. Values
// print quoted, and lists print in brackets.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}
inline void PrintTo(const QStringList &value, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < value.size(); ++i)
        *os << (i ? ", \"" : "\"") << value[i].toStdString() << '"';
    *os << ']';
}
QT_END_NAMESPACE
