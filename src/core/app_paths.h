#pragma once

#include <QString>

// Where Kadrel keeps and finds its files. A copy run from a folder of its own
// keeps everything there (portable): the settings file when that folder is
// writable or already holds kadrel2.ini, the manual and the start picture
// when they lie beside the program. An installed copy, whose folder the user
// cannot write, keeps its settings in the user's configuration folder and
// finds the manual in the installed documentation folder.

// The executable's folder with a trailing "/", so file names append directly.
QString GetAppDir();
// Redirects GetAppDir to Dir (a trailing "/" is added when missing); an empty
// Dir restores the executable's folder. Only tests call it.
void SetAppDirForTests(const QString& Dir);

// The folder of the settings file, with a trailing "/": AppDir when it holds
// the settings file, or when it is writable and the copy is not installed (a
// build tree, an unpacked folder); else "kadrel/" in XdgConfigHome, or in
// Home's ".config" when XdgConfigHome is empty or relative.
QString SettingsFolderFor(const QString& AppDir, bool AppDirWritable, bool AppDirHasSettings,
                          bool Installed, const QString& XdgConfigHome, const QString& Home);

// The same for this program: the executable's folder (GetAppDir), the
// environment's XDG_CONFIG_HOME and the user's home folder.
QString SettingsDir();
// The settings file kadrel2.ini.
QString SettingsFilePath();
// The manual kadrel.pdf: beside the executable when it is there, else in the
// installed documentation folder (share/doc/kadrel beside bin/). Where it is
// in neither, the path beside the executable, which the help reports missing.
QString ManualPath();
// The same manual as one HTML page, kadrel.html, found the same way: what Help
// opens where no program opens PDF files.
QString ManualHtmlPath();
// A file of the manual by Name, found as above.
QString ManualFile(const QString& Name);
// The video module kadrel_video.so, which holds the video libraries: beside the
// executable in a build tree or an unpacked folder, in the prefix's lib/kadrel/ for an
// installed copy.
QString VideoModulePath();
// This program, kadrel, by its absolute path: the written scripts call it by that path to read
// a disc title, so no search path decides which program runs.
QString ProgramPath();
// The crop window's optional start picture preview.bmp: beside the
// executable when it is there, else in the settings folder.
QString StartPicturePath();

// A file name as the system gives it (command line, project file), as text.
// Raises KadrelError when the bytes are not text in the system's encoding
// (UTF-8): their text would stand for other bytes, and so for another file,
// possibly one with a similar name beside it.
QString FileNameText(const QByteArray& Native);

// A path as a dialog or a typed field gives it, checked before it is opened.
// Qt reads the bytes of a name that is not UTF-8 as U+FFFD, a text that
// stands for other bytes: another file, or none. Raises what FileNameText
// raises for such a name on the path, so that file is neither taken for a
// similar-named one nor reported missing.
void RequireTextFileName(const QString& Path);
