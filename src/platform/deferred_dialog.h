#pragma once

#include <QDialog>

#include <functional>
#include <memory>

// A dialog whose controls are built from its form the first time it is
// shown or anything reaches for them, not when the window is created. Every
// window exists from start-up on; one the user does not open costs no
// controls, and the main window appears sooner.
class DeferredDialog : public QDialog {
public:
    using QDialog::QDialog;

    // Builds the controls unless they are built already.
    void BuildForm() const { Builder(); }

    void setVisible(bool Visible) override {
        if (Visible)
            BuildForm();
        QDialog::setVisible(Visible);
    }

private:
    template <class Form, class Window> friend class DeferredForm;
    // Set by the window's DeferredForm.
    std::function<void()> Builder;
};

// The controls of a DeferredDialog's form, built at the first -> or *. Built
// then runs on the window, as its constructor would have right after setupUi:
// it sets the window up around the controls, connects them and fills them.
template <class Form, class Window> class DeferredForm {
public:
    DeferredForm(Window* Owner, void (Window::*Built)()) : Owner(Owner), Built(Built) {
        static_cast<DeferredDialog*>(Owner)->Builder = [this] { Get(); };
    }
    DeferredForm(const DeferredForm&) = delete;
    DeferredForm& operator=(const DeferredForm&) = delete;

    Form* operator->() const { return &Get(); }
    Form& operator*() const { return Get(); }
    void Build() const { Get(); }

private:
    Form& Get() const {
        if (!Controls) {
            Controls = std::make_unique<Form>();
            Controls->setupUi(Owner);
            (Owner->*Built)();
        }
        return *Controls;
    }

    Window* Owner;
    void (Window::*Built)();
    mutable std::unique_ptr<Form> Controls;
};
