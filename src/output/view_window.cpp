#include "output/view_window.h"

#include "ui_view_window.h"

#include "platform/desktop.h"

#include <QGuiApplication>
#include <QScreen>

TKadrel_View* Kadrel_View = nullptr;

TKadrel_View::TKadrel_View(QWidget* Parent)
    : QDialog(Parent), Form(std::make_unique<Ui::TKadrel_View>()) {
    Form->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
}

TKadrel_View::~TKadrel_View() = default;

void TKadrel_View::SetPicture(const QImage& Picture, const EncodeJob& Job) {
    Source = Picture;
    Margins = Job.Crop;
    ResX = Job.Size.Width;
    ResY = Job.Size.Height;
}

void TKadrel_View::showEvent(QShowEvent* Event) {
    Guarded([this] { FormShow(); });
    QDialog::showEvent(Event);
}

void TKadrel_View::hideEvent(QHideEvent* Event) {
    FormHide();
    QDialog::hideEvent(Event);
}

void TKadrel_View::FormShow() {
    // One picture pixel per source pixel; the label stretches it.
    const int Width = Source.width() - Margins.X1 - Margins.X2;
    const int Height = Source.height() - Margins.Y1 - Margins.Y2;
    Form->Image1->setPixmap(QPixmap::fromImage(Source.copy(Margins.X1, Margins.Y1, Width, Height)));
    Form->Image1->resize(ResX, ResY);
    setFixedSize(Form->Image1->size());

    // Centred on the work area, or at the edge along an axis where the window
    // does not fit, counted from the screen's top-left corner.
    if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
        const QRect Work = Screen->availableGeometry();
        const QSize Outer = frameGeometry().size();
        const int Left = Outer.width() < Work.width() ? (Work.width() - Outer.width()) / 2 : 0;
        const int Top = Outer.height() < Work.height() ? (Work.height() - Outer.height()) / 2 : 0;
        move(Screen->geometry().topLeft() + QPoint(Left, Top));
    }
    setWindowTitle(
        QStringLiteral(" preview (%1x%2)").arg(Form->Image1->width()).arg(Form->Image1->height()));
}

// Between showings the window holds no picture.
void TKadrel_View::FormHide() {
    Form->Image1->clear();
    Source = QImage();
}
