#include "TfmOrvo.h"

#include "controls/TPieGraf.h"
#include "gauges/MemoryModes.h"
#include "main/OrvoApp.h"
#include "system/MemorySource.h"
#include "system/Platform.h"
#include "ui/BevelPanel.h"

#include <QAction>

// The main window's memory modes and the title timer.

void TfmOrvo::showMemoryReading(const MemoryModes::Reading &reading)
{
    // The gauge shows the low 8 bits, as any value it is handed.
    PieGraf2->setPercent(quint8(reading.percent));
    Panel1->setText(reading.caption);
    PieGraf2->setToolTip(Panel1->text());
}

void TfmOrvo::Total1Click()
{
    setPanelFontSize(12);
    Virtual1->setChecked(false);
    Real1->setChecked(false);
    Total1->setChecked(true);
    const MemoryStatus status = m_platform.memory().physicalStatus();
    OrvoApp::setTitle(MemoryModes::title(status));
    showMemoryReading(MemoryModes::total(status));
}

void TfmOrvo::Real1Click()
{
    setPanelFontSize(11);
    Total1->setChecked(false);
    Virtual1->setChecked(false);
    Real1->setChecked(true);
    showMemoryReading(MemoryModes::real(m_platform.memory().physicalStatus()));
}

void TfmOrvo::Virtual1Click()
{
    setPanelFontSize(11);
    Total1->setChecked(false);
    Real1->setChecked(false);
    Virtual1->setChecked(true);
    showMemoryReading(MemoryModes::virtualMemory(m_platform.memory().status()));
}

void TfmOrvo::Timer1Timer()
{
    // The title shows the memory load alone: the program's own figures are not read.
    OrvoApp::setTitle(MemoryModes::title(m_platform.memory().physicalStatus()));
}
