#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace quillmend::ui {

class FormModel;

// Keeps the widgets of a form and its model in step: every widget whose object name is a
// control of the model shows that control's state, and what the user does with it goes to
// the model as a value, a text or a click. The binder only copies; every rule is the
// model's.
class FormBinder
{
public:
    FormBinder(FormModel &model, QWidget &root);

    // Connects the widgets found below the root; call once the form is built.
    void bind();
    // Shows the model's state in every bound widget, without raising their signals.
    void refresh();

private:
    struct Bound
    {
        QString name;
        QPointer<QWidget> widget;
    };

    void connectWidget(const QString &name, QWidget *widget);
    void show(const QString &name, QWidget *widget);

    FormModel &mModel;
    QWidget &mRoot;
    QList<Bound> mBound;
    QString mFocusShown;
    bool mRefreshing = false;
};

// Points of the forms toolkit as pixels of the screen.
[[nodiscard]] int pointsToPixels(double points);

} // namespace quillmend::ui
