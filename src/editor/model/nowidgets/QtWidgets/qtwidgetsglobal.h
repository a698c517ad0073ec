// Every Qt Widgets header includes this one first. The editor's model library finds this copy before
// Qt's own, so a widget include there stops the build: the model stays usable without windows.
#error "the level editor's model must not use Qt Widgets; windows belong in src/editor"
