// Drives the program's real windows on a real X display under a window manager, as a typist would: keys and
// clicks go through the X server (xdotool), and every wait is for a condition on the windows, bounded.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;
class TControl;
class TCustomForm;

namespace desktop {

// The steps of one scenario, run from whatever event loop is running (a modal window's as well): a step's action
// runs once its condition holds. A step whose condition does not hold within its bound ends the process with a
// failure and a screenshot, since a program stuck in a modal window cannot be unwound; so does a message dialog
// that shows while a step waits for something else.
class TScenario
{
public:
    TScenario();
    ~TScenario();
    TScenario(const TScenario &) = delete;
    TScenario &operator=(const TScenario &) = delete;

    TScenario &Step(const QString &Waiting, std::function<bool()> Condition, std::function<void()> Action,
                    int BoundMs = 20000);
    // Waits for a message dialog whose text contains Part, runs the action (which answers it) and waits for the
    // message to close.
    TScenario &Message(const QString &Part, std::function<void(const QString &Text)> Action, int BoundMs = 20000);
    // Starts watching; the steps run as the program's loops turn.
    void Start();
    bool Finished() const { return FNext >= FSteps.size(); }

private:
    struct TStep
    {
        QString Waiting;
        std::function<bool()> Condition;
        std::function<void()> Action;
        int BoundMs;
        bool MessageExpected;
    };
    void Tick();

    std::vector<TStep> FSteps;
    size_t FNext = 0;
    bool FInAction = false;
    qint64 FStepStarted = 0;
    class QTimer *FTimer = nullptr;
};

// Ends the process as failed after a screenshot: for a wait that can no longer succeed.
[[noreturn]] void Abandon(const QString &Why);

// Handles events until the condition holds; false when the bound passed first. Only where no modal window can
// open while waiting (its loop would hold this one).
bool WaitUntil(const std::function<bool()> &Condition, int BoundMs = 20000);

// ---- Input through the X server ----
void TypeText(const QString &Text);
// Key names as the X server knows them ("Tab", "Return", "alt+d").
void PressKeys(const QStringList &Keys);
void ClickAt(QPoint Global);
// The middle of a control (or of its part Local, in its client coordinates).
void ClickControl(TControl *Control);
void ClickControl(TControl *Control, QPoint Local);

// How many mouse-button releases the X server has delivered to the program so far, whether or not a window took
// them: a click that Qt then drops for a blocked window still counts, so a test knows the click arrived.
int ButtonReleases();
// The item of a combo box's open list, in screen coordinates; a null point while the list is not showing.
QPoint ListItemCentre(QWidget *Combo, const QString &Item);
// The combo box's list is open and mapped.
bool ListShowing(QWidget *Combo);

// The item of the window's menu bar, or of the menu that is open, in screen coordinates ("&" marks ignored); a
// null point while it is not showing.
QPoint MenuBarItemCentre(QWidget *Window, const QString &Caption);
QPoint OpenMenuItemCentre(const QString &Caption);

// ---- What the window system shows ----
// The top-level window with this exact caption that is shown and mapped, or null.
QWidget *ShownWindow(const QString &Caption);
// The form of this type that is showing, or null.
template <class TFormType> TFormType *ShownForm();
// Top-level windows from bottom to top, as the window manager stacks them.
std::vector<unsigned long> Stacking();
// The window's X id: the client window the manager stacks.
unsigned long XWindowOf(QWidget *Widget);
// Asks the window manager to raise the window, as a click on its entry in a task bar does.
void RaiseWindow(QWidget *Widget);
// Where the window manager stacks a window: its index from the bottom, -1 when it does not manage it.
int StackIndex(QWidget *Widget);
// The window that has the X input focus.
unsigned long FocusedXWindow();
// The screen's pixels now (what a person sees, frames and stacking included).
QImage GrabScreen(const QRect &Area = QRect());
// The share of pixels that are equal in two images of one size (0 when the sizes differ).
double SameShare(const QImage &A, const QImage &B);
// What a person sees where the window is, against what the window paints: near 1 when it is on top and painted.
double VisibleShare(QWidget *Window);
// Saves the screen as a PNG named Name under the lane's screenshot folder; returns the path.
QString Screenshot(const QString &Name);

// The message dialog that is showing and its text, or null and an empty string.
TCustomForm *MessageForm();
QString ShownMessage();
// The widget holding the keyboard focus belongs to the control.
bool HasFocus(TControl *Control);
// The form shows, is mapped and has the window manager's focus.
bool Ready(TCustomForm *Form);

// Copies a file the program wrote beside the screenshots, for a person to look at.
void KeepBesideScreenshots(const QString &File);

// The widget behind a control.
QWidget *WidgetOf(TControl *Control);

std::vector<TCustomForm *> ShowingForms();

template <class TFormType> TFormType *ShownForm()
{
    for (TCustomForm *form : ShowingForms())
        if (auto *typed = dynamic_cast<TFormType *>(form))
            return typed;
    return nullptr;
}

// Runs a program and returns its standard output (empty when it failed).
QString Run(const QString &Program, const QStringList &Arguments);

} // namespace desktop
