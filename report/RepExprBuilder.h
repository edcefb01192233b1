// The expression builder ("Expression Wizard"): composes an expression from data fields, functions, variables
// and operators, and tests it. GetExpression runs it for a caller's field.
#pragma once

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "report/WordWrapEdit.h"

#include <QString>

#include <vector>

class TButton;
class TComboBox;
class TExSpeedButton;
class TGroupBox;
class TLabel;
class TListBox;
class TPanel;
class TRepEvEnvironment;
class TScrollBox;
class TStringList;

class TRepExpressionBuilder : public TForm
{
public:
    // The pages, one enabled at a time; each has its result (0 waiting, 1 OK, 2 cancel).
    enum TPage { pgMain, pgDataField, pgFunction, pgParameters, pgVariable };
    enum TPageResult { prWaiting = 0, prOK = 1, prCancel = 2 };

    // OwnerComponent is the component whose data sets the builder offers; Environment the local variables.
    TRepExpressionBuilder(TComponent *AOwner, TComponent *OwnerComponent, TRepEvEnvironment *Environment);
    ~TRepExpressionBuilder() override;

    QString Heading() const;
    void SetHeading(const QString &Value);
    TWordWrapEdit *ExpressionEdit() const { return FExpression; }
    TPage ActivePage() const { return FActivePage; }
    Integer PageResult(TPage Page) const { return FResults[Page]; }

    // Puts Text at the cursor in place of the selection and returns the focus to the edit.
    void InsertText(const QString &Text);
    void InsertOperator(const QString &Caption);

    // The page's controls, for the windows that place the builder and for tests.
    TButton *OperatorButton(const QString &Caption) const;
    TButton *btnDataField = nullptr;
    TButton *btnFunction = nullptr;
    TButton *btnVariable = nullptr;
    TButton *btnValidate = nullptr;
    TButton *btnClear = nullptr;
    TButton *btnOK = nullptr;
    TButton *btnCancel = nullptr;
    TComboBox *cbDataSets = nullptr;
    TListBox *lbFields = nullptr;
    TButton *btnFieldOK = nullptr;
    TButton *btnFieldCancel = nullptr;
    TListBox *lbCategories = nullptr;
    TListBox *lbFunctions = nullptr;
    TLabel *lblPattern = nullptr;
    TLabel *lblHelp = nullptr;
    TButton *btnContinue = nullptr;
    TButton *btnFunctionCancel = nullptr;
    TScrollBox *sbArguments = nullptr;
    TButton *btnParametersOK = nullptr;
    TButton *btnParametersCancel = nullptr;
    TListBox *lbVariables = nullptr;
    TLabel *lblVariableValue = nullptr;
    TButton *btnVariableOK = nullptr;
    TButton *btnVariableCancel = nullptr;
    TButton *btnModifyVariables = nullptr;
    // One per argument of the chosen function: its label, its text and its "..." button.
    struct TArgumentField
    {
        TLabel *Label;
        TEdit *Edit;
        TExSpeedButton *Button;
    };
    const std::vector<TArgumentField> &ArgumentFields() const { return FArguments; }
    // The panel that holds all pages: embedding the builder in another window moves it there.
    TPanel *Client() const { return FClient; }

    // The page handlers, as the buttons and lists run them.
    void ShowDataFieldPage();
    void DataSetChosen();
    void AcceptDataField();
    void ShowFunctionPage();
    void CategoryChosen();
    void FunctionChosen();
    void ContinueFunction();
    void AcceptParameters();
    void EditArgument(Integer Index);
    void ShowVariablePage();
    void VariableChosen();
    void AcceptVariable();
    void ModifyVariables();
    void CancelPage();
    void Validate();

protected:
    void QtCloseRequested() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void BuildMainPage();
    void BuildDataFieldPage();
    void BuildFunctionPage();
    void BuildParametersPage();
    void BuildVariablePage();
    void ShowPage(TPage Page);
    void EndMain(TPageResult Result);
    void ClearArguments();
    // The data sets the owner offers, name and object.
    std::unique_ptr<TStringList> DataSets() const;

    TComponent *FOwnerComponent;
    TRepEvEnvironment *FEnvironment;
    TPanel *FClient = nullptr;
    TPanel *FPages[5] = {};
    Integer FResults[5] = {};
    TPage FActivePage = pgMain;
    TLabel *FHeading = nullptr;
    TWordWrapEdit *FExpression = nullptr;
    std::vector<TButton *> FOperators;
    std::vector<TArgumentField> FArguments;
    QString FChosenFunction;
};

// Shows the builder with Caption as its heading (when given) and Expression in its edit, all selected: inside
// ParentControl without a border when one is given, else modally. OK: Expression becomes the edit's text without
// its line breaks, true. Cancel (or the window closed): Expression becomes empty, false.
bool GetExpression(const QString &Caption, QString &Expression, TComponent *Owner, TRepEvEnvironment *Environment,
                   TWinControl *ParentControl);
