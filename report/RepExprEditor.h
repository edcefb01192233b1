// The design-time editor of the expression printable: its expression and the "Expression settings" dialog.
#pragma once

#include "report/RepPrintableEditors.h"

#include <QString>

class TRepExpr;

class TRepExprEditor : public TRepLabelEditor
{
public:
    using TRepLabelEditor::TRepLabelEditor;

    QString PrintableClass() const override { return QStringLiteral("TRepExpr"); }
    // The expression.
    void Value(QString &S) const override;
    void ShortName(QString &S) const override { S = QStringLiteral("REPEXPR"); }
    void Description(QString &S) const override { S = QStringLiteral("Expression Control"); }
    void SetValue(const QString &S) override;
    // The "Expression settings" dialog, its builder offering the data sets of the printable's report.
    bool Edit() override;

private:
    TRepExpr *Expr() const;
};
