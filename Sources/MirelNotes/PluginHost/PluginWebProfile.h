#pragma once

#include <QByteArray>

#include <memory>

class MarkdownDB;
class PluginPageSchemeHandler;
class PluginRequestInterceptor;
class QApplication;
class QWebEngineProfile;

// The web profile of the plug-in pages: off the record (nothing is kept on
// disk), no file or remote access for local pages, no windows opened by
// scripts, no clipboard, no downloads, no address handed to the desktop by the
// engine itself, every request through the interceptor, pages served by the
// private scheme's handler. Its owner deletes it after its pages and before
// the application object, with which the web engine ends.
class PluginWebProfile {
public:
    // The most a page's scripts may hold, in MiB: past it the engine ends
    // that page's process, not the application.
    static constexpr int scriptHeapLimitMiB = 512;

    // Must run before the QApplication is made, in every process that shows
    // a plug-in page (the application and the tests that make one): the
    // page scheme, and the engine's switches that keep pages off the network
    // where the interceptor cannot (engineSwitches), and pages drawn by the
    // scene graph's software renderer, without the OpenGL context the engine
    // would otherwise have the application object make at its start.
    static void prepareProcess();
    // The engine's own guard, added to QTWEBENGINE_CHROMIUM_FLAGS (which the
    // engine reads instead of the command line's switches, and whose
    // double-quoted words may hold spaces).
    static QByteArray engineSwitches();
    // The flags the engine starts with: the user's, then the guard.
    static QByteArray engineFlags(const QByteArray& userFlags);
    static bool isSchemeRegistered();
    // The application object, made after prepareProcess. The OpenGL context
    // the engine has it make fails there, with a warning of Qt's that tells
    // the user nothing: it is left out of the log, every other line stays.
    static std::unique_ptr<QApplication> makeApplication(int& argc, char** argv);
    // Gives back the environment the user started the program with, once the
    // application object no longer needs what prepareProcess set in it (a
    // process that makes its own application object calls it itself).
    static void applicationMade();

    PluginWebProfile();
    ~PluginWebProfile();
    PluginWebProfile(const PluginWebProfile&) = delete;
    PluginWebProfile& operator=(const PluginWebProfile&) = delete;

    QWebEngineProfile* profile() const { return m_profile; }
    PluginPageSchemeHandler& pages() const { return *m_pages; }
    PluginRequestInterceptor& interceptor() const { return *m_interceptor; }

private:
    static void drawPagesInSoftware();
    static QWebEngineProfile* makeEngineProfile();
    static void registerScheme();

    QWebEngineProfile* m_profile;
    PluginPageSchemeHandler* m_pages;
    PluginRequestInterceptor* m_interceptor;
};
