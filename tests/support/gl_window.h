// The window every drawing test draws into (run under Xvfb): one hidden
// W x H window with its OpenGL context per suite, opened the way the host
// opens one (each new window counts as a new context), and a fresh drawing
// driver on it for every test.
#pragma once

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "graphics/graphics.h"
#include "graphics/render_batch.h"
#include "host/glfwgame.h"
#include "startup.h"

// The driver alone, as the batching renderer's own tests use it. A test whose
// fixture extends SetUp calls this one first and stops on its failure.
class GlWindowTest : public ::testing::Test {
protected:
    static const int W = 320, H = 240;

    static void SetUpTestSuite() {
        window = Open();
        const char* description = nullptr;
        if (!window && glfwGetError(&description) != GLFW_NO_ERROR) openError = description;
    }
    static void TearDownTestSuite() {
        if (window) glfwDestroyWindow(window);
        window = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(window, nullptr) << "no window (run under Xvfb): " << openError;
        NewDriver();
    }
    void TearDown() override {
        delete driver;
        driver = nullptr;
    }

    // Replaces the window, as switching to full screen and back does, with a
    // new driver for it: every texture of the old context is gone. A caller
    // stops on its failure.
    void ReplaceWindow() {
        delete driver;
        driver = nullptr;
        glfwMakeContextCurrent(nullptr);
        glfwDestroyWindow(window);
        window = Open();
        ASSERT_NE(window, nullptr) << "no new window";
        NewDriver();
    }

    virtual void NewDriver() { driver = new gxtkGraphics(); }

    gxtkGraphics* driver = nullptr;
    static inline GLFWwindow* window = nullptr;
    static inline std::string openError;

private:
    static GLFWwindow* Open() {
        if (!glfwInit()) return nullptr;
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        // Hidden, so windows of tests running side by side never overlap it.
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        GLFWwindow* opened = glfwCreateWindow(W, H, "Bramblewick Run test", nullptr, nullptr);
        if (!opened) return nullptr;
        glfwMakeContextCurrent(opened);
        // Let the server finish mapping the window before the first frame.
        glfwPollEvents();
        glFinish();
        ++_glfwGraphicsSeq;
        return opened;
    }
};

// The driver as the drawing context's device, over a fresh runtime and a
// device the window's size, as the game draws through it.
class GlDrawingTest : public GlWindowTest {
protected:
    void SetUp() override {
        if (window) {
            bbInit();
            bb_app__devWidth = W;
            bb_app__devHeight = H;
        }
        GlWindowTest::SetUp();
    }
    void NewDriver() override {
        GlWindowTest::NewDriver();
        bb_graphics_SetGraphicsDevice(driver);
    }
};
