// Output bar layout: a vertical stack, spacing 8, margins 16 left and right.
#include "ui/OutputBar.h"

#include "ui/OutputPathRow.h"
#include "ui/RunArea.h"
#include "ui/SafetySwitches.h"

#include <QVBoxLayout>

namespace tuk::ui {

// The parts are created without a parent and become children of this bar when the layouts are
// installed. The path and safety rows sit in `m_rows`, with the run area below them.
OutputBar::OutputBar(QWidget *parent)
    : QWidget(parent)
    , m_rows(new QVBoxLayout)
    , m_path(new OutputPathRow)
    , m_safety(new SafetySwitches)
    , m_run(new RunArea)
{
    setObjectName(QStringLiteral("output-bar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(8);
    // The inner stack has no margins of its own, so its rows line up with the run area inside the
    // outer 16-pixel sides.
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
    m_rows->addWidget(m_path);
    m_rows->addWidget(m_safety);
    layout->addLayout(m_rows);
    layout->addWidget(m_run);
}

} // namespace tuk::ui
