#include "TWizardPage.h"

#include <QLabel>

#include "TExportSession.h"
#include "TUtiwakesyoDataExport.h"

namespace rendo {

TTargetKind TWizardContext::Target() const { return Session.Exporter().Target(); }

TSessionContext& TWizardContext::Records() const { return Session.Context(); }

QLabel* AddLabel(QWidget* page, const char* name, const QString& text, int x, int y, int w, int h) {
    auto* l = new QLabel(text, page);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QString Fmt(const char* pattern, const std::string& a, const std::string& b) {
    QString text = QString::fromUtf8(pattern);
    text.replace(text.indexOf("%s"), 2, Q(a));
    if (text.contains("%s")) text.replace(text.indexOf("%s"), 2, Q(b));
    return text;
}

}  // namespace rendo
