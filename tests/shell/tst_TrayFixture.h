#pragma once

#include "FakePorts.h"

#include "cover/frmCover.h"
#include "shell/Form.h"
#include "shell/frmIni.h"

#include <QCoreApplication>

// A window of the program that is only there to be unloaded, raised or counted.
class TrayStubForm : public Form {
public:
    TrayStubForm(AppContext& context, const QString& name, int& loads)
        : Form(context, name)
        , m_loads(loads)
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
        resize(40, 40);
    }
    void Form_Load() override
    {
        ++m_loads;
        show();
    }

private:
    int& m_loads;
};

// The main and cover windows for real; case and notifier windows as stand-ins.
struct TrayFixture {
    TrayFixture()
    {
        t.player.present = true;
        t.forms.registerForm(QStringLiteral("frmIni"), [](AppContext& c) { return new frmIni(c); });
        t.forms.registerForm(QStringLiteral("frmCover"), [](AppContext& c) { return new frmCover(c); });
        for (const QString& name : {QStringLiteral("frmCase"), QStringLiteral("frmBack"), QStringLiteral("frmLabel")})
            t.forms.registerForm(name, [this, name](AppContext& c) { return new TrayStubForm(c, name, loads[name]); });
    }

    frmIni* loadIni()
    {
        t.forms.load(QStringLiteral("frmIni"));
        return t.forms.get<frmIni>(QStringLiteral("frmIni"));
    }
    frmCover* cover() const { return t.forms.get<frmCover>(QStringLiteral("frmCover")); }
    Form* caseWindow() const { return t.forms.form(QStringLiteral("frmCase")); }
    // The notifier windows as a song change leaves them.
    void openNotifier()
    {
        t.forms.load(QStringLiteral("frmBack"));
        t.forms.load(QStringLiteral("frmLabel"));
    }
    bool notifierRestarted() const
    {
        const frmCover* c = cover();
        return !t.forms.isLoaded(QStringLiteral("frmBack")) && !t.forms.isLoaded(QStringLiteral("frmLabel")) &&
               c != nullptr && c->tmrShow.isActive();
    }
    // Unloaded windows go on the next turn of the event loop.
    static void settle() { QCoreApplication::processEvents(); }

    TestPlatform t;
    std::map<QString, int> loads;
};
