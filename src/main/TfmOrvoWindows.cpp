#include "TfmOrvo.h"

#include "sysinfo/TfmMem.h"
#include "ui/Desktop.h"
#include "ui/FormActivation.h"

// Opening the secondary windows: each is made the first time it is asked for
// and then kept, hidden when closed, until the program ends.

void TfmOrvo::PieGraf2Click()
{
    if (!TasksWindowCreated) {
        m_fmMem = std::make_unique<TfmMem>(m_platform);
        m_activation->addForm(m_fmMem.get());
        connect(m_activation, &FormActivation::formActivated, m_fmMem.get(), [this](QWidget *form) {
            if (form == m_fmMem.get())
                m_fmMem->FormActivate();
        });
        const QSize screen = m_desktop.screenSize();
        m_fmMem->move(qMax(0, (screen.width() - TfmMem::DesignOuterSize.width()) / 2),
                      qMax(0, (screen.height() - TfmMem::DesignOuterSize.height()) / 2));
    }
    TasksWindowCreated = true;
    m_fmMem->show();
    m_fmMem->raise();
    m_fmMem->activateWindow();
}
