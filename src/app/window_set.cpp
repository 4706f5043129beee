#include "app/window_set.h"

#include "app/about_window.h"
#include "app/main_window.h"
#include "bitrate/options_window.h"
#include "crop/crop_window.h"
#include "encode/encode_window.h"
#include "framesize/resolution_window.h"
#include "output/save_window.h"
#include "output/view_window.h"
#include "platform/desktop.h"

#include <QApplication>
#include <QFont>
#include <QTimer>

static void InitResources() {
    Q_INIT_RESOURCE(kadrel);
}

void CreateWindowSet() {
    InitResources();
    QApplication::setApplicationName(QStringLiteral("Kadrel"));
    // Ties the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kadrel.kadrel"));
    // The forms name the faces the windows are laid out for, as scripts/setup
    // installs them: Liberation Sans (for MS Sans Serif) and DejaVu Sans (for
    // Verdana). Named directly, every control finds its face at once; a family
    // that is not installed costs a search of the font database and of
    // fontconfig's fallbacks. Where they are missing, take the closest faces
    // rather than the default.
    QFont::insertSubstitutions(QStringLiteral("Liberation Sans"),
                               {QStringLiteral("Arial"), QStringLiteral("MS Sans Serif")});
    QFont::insertSubstitutions(QStringLiteral("DejaVu Sans"), {QStringLiteral("Verdana")});

    Kadrel_Main = new TKadrel_Main;
    // Every window edits and reads the main window's session.
    Session& Live = Kadrel_Main->session();
    Kadrel_Resolution = new TKadrel_Resolution(Live, Kadrel_Main->Candidates(), Kadrel_Main);
    Kadrel_Opt = new TKadrel_Opt(Live, Kadrel_Main);
    Kadrel_Crop = new TKadrel_Crop(Live, Kadrel_Main);
    Kadrel_View = new TKadrel_View(Kadrel_Main);
    Kadrel_About = new TKadrel_About(Kadrel_Main);
    Kadrel_Save = new TKadrel_Save(Kadrel_Main);
    Kadrel_Encode = new TKadrel_Encode([] { return Kadrel_Main->CurrentJob(); }, Kadrel_Main);
    // The script window hands its job over to be encoded by the program itself.
    QObject::connect(Kadrel_Save, &TKadrel_Save::encodeWanted, Kadrel_Encode,
                     [](const EncodeJob& Job, ScriptFormat Format) {
                         Guarded([&] { Kadrel_Encode->AddJob(Job, Format); });
                     });
}

void ShowWindows(const QString& FileName) {
    Kadrel_Main->show();
    if (FileName.isEmpty())
        return;
    QTimer::singleShot(0, Kadrel_Main,
                       [FileName] { Guarded([&] { Kadrel_Main->OpenSourceFile(FileName); }); });
}

void DestroyWindowSet() {
    delete Kadrel_Encode;
    Kadrel_Encode = nullptr;
    delete Kadrel_Save;
    Kadrel_Save = nullptr;
    delete Kadrel_About;
    Kadrel_About = nullptr;
    delete Kadrel_View;
    Kadrel_View = nullptr;
    delete Kadrel_Crop;
    Kadrel_Crop = nullptr;
    delete Kadrel_Opt;
    Kadrel_Opt = nullptr;
    delete Kadrel_Resolution;
    Kadrel_Resolution = nullptr;
    delete Kadrel_Main;
    Kadrel_Main = nullptr;
}
