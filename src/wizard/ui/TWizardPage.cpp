/*
 * Implements the shared helpers of the wizard pages: context accessors that reach through the
 * session, and builders for page layouts, labels and two-slot text patterns.
 */
#include "TWizardPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "TExportSession.h"
#include "TUtiwakesyoDataExport.h"

namespace rendo {

TTargetKind TWizardContext::Target() const { return Session.Exporter().Target(); }

TSessionContext& TWizardContext::Records() const { return Session.Context(); }

QLabel* AddLabel(QBoxLayout* layout, const char* name, const QString& text) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(l);
    return l;
}

QVBoxLayout* PageLayout(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 8);
    return layout;
}

QString Fmt(const char* pattern, const std::string& a, const std::string& b) {
    QString text = QString::fromUtf8(pattern);
    text.replace(text.indexOf("%s"), 2, Q(a));
    // Only the first "%s" takes `a`; `b` fills a second one only when the pattern has it, so a
    // one-slot pattern ignores `b`.
    if (text.contains("%s")) text.replace(text.indexOf("%s"), 2, Q(b));
    return text;
}

}  // namespace rendo
