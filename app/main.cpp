#include "Application.h"
#include "Fonts.h"
#include "Unit1.h"

int main(int argc, char** argv)
{
    // Kladdo takes no arguments: Qt gets only the program name to parse.
    int qtArgc = argc > 0 ? 1 : 0;
    TApplication application(qtArgc, argv);
    registerWindowsFonts();
    application.setTitle(QStringLiteral("Kladdo"));

    int code = 0;
    {
        TForm1 Form1;
        application.setMainForm(&Form1);
        Form1.show();
        code = application.run();
    }
    TApplication::endBeforeWaylandTeardown(code);
    return code;
}
