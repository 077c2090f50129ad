#pragma once
// The application's title, which the task bar and the error boxes show: the
// launcher's string resource of this number (AutoRun.rc), so that the
// publisher's kit can set it in a built launcher. A macro, for the resource
// compiler too.
#define AUTORUN_TITLE_STRING 1
