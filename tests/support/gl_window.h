// A real window with its OpenGL context for drawing tests (run under Xvfb),
// opened the way the host does: each new window counts as a new context.
#pragma once

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>

#include "host/glfwgame.h"

inline GLFWwindow* OpenTestWindow(int width, int height) {
    if (!glfwInit()) return nullptr;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    // Hidden, so windows of tests running side by side never overlap it.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(width, height, "Bramblewick Run test", nullptr, nullptr);
    if (!window) return nullptr;
    glfwMakeContextCurrent(window);
    // Let the server finish mapping the window before the first frame.
    glfwPollEvents();
    glFinish();
    ++_glfwGraphicsSeq;
    return window;
}

// Replaces the window, as switching to full screen and back does: every
// texture of the old context is gone.
inline GLFWwindow* ReopenTestWindow(GLFWwindow* old, int width, int height) {
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(old);
    return OpenTestWindow(width, height);
}

// A suite of drawing tests sharing one hidden W x H window. A test whose
// fixture extends SetUp calls this one first and stops on its failure.
class GlWindowTest : public ::testing::Test {
protected:
    static const int W = 320, H = 240;

    static void SetUpTestSuite() {
        window = OpenTestWindow(W, H);
        const char* description = nullptr;
        if (!window && glfwGetError(&description) != GLFW_NO_ERROR) openError = description;
    }
    static void TearDownTestSuite() {
        if (window) glfwDestroyWindow(window);
        window = nullptr;
    }
    void SetUp() override { ASSERT_NE(window, nullptr) << "no window (run under Xvfb): " << openError; }

    static inline GLFWwindow* window = nullptr;
    static inline std::string openError;
};
