#include "TfmOrvo.h"

#include "controls/TPieGraf.h"
#include "gauges/QueryFreeResources.h"
#include "system/OrvoError.h"
#include "system/Platform.h"
#include "ui/BevelPanel.h"

// The main window's resource commands: the same display as the memory modes,
// without touching the check marks or the title.

void TfmOrvo::showResource(quint16 kind, const QString &prefix)
{
    quint16 free = 0;
    try {
        free = QueryFreeResources(m_platform.resources(), kind);
    } catch (const OrvoError &error) {
        showError(error.message());
        return;
    }
    PieGraf2->setPercent(quint8(free));
    setPanelFontSize(12);
    Panel1->setText(prefix + QString::number(PieGraf2->percent()) + u'%');
    PieGraf2->setToolTip(Panel1->text());
}

void TfmOrvo::System1Click() { showResource(0, QStringLiteral("Free System Resources ")); }
void TfmOrvo::GDI1Click() { showResource(1, QStringLiteral("Free GDI Resources ")); }
void TfmOrvo::User1Click() { showResource(2, QStringLiteral("Free User Resources ")); }
