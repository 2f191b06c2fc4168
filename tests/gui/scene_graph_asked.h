#pragma once
// The pixel tests run twice, with the GPU scene graph and with the software one (argument "software"):
// the scene graph is chosen before the application is made, and a window must render with it.
#include <QQuickWindow>
#include <cstdio>
#include <cstring>

// Whether the run asks for the software scene graph; if so, chooses it.
inline bool ask_scene_graph(int argc, char** argv) {
    const bool software = argc > 1 && std::strcmp(argv[1], "software") == 0;
    if (software) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return software;
}

// 1 (and why, on the output) when the window rendered with another scene graph than the one asked for.
inline int wrong_scene_graph(QQuickWindow& window, bool software) {
    const bool drawn_in_software = window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    if (drawn_in_software == software) return 0;
    std::printf("FAIL the window renders %s\n", drawn_in_software ? "in software, not with a GPU scene graph"
                                                                  : "with a GPU scene graph, not in software");
    return 1;
}
