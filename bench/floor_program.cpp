// The yardstick for the game's drawing cost: opens the game's window and
// draws, 60 times a second, a given amount of untextured and textured blended
// fill with plain OpenGL, nothing else. The game's CPU time per frame divided
// by this program's is the overhead of everything that is not filling pixels.
//
//   floor-program [--plain N] [--textured N] [--sprites Q] [--idle] [--seconds S] [--fullscreen]
//
// N counts whole-window fills and may be fractional; the defaults are the
// menu's frame (1.2 plain, 1.5 textured). With --sprites, the textured fill
// past its first window (the backdrop) is drawn as Q equal squares at
// fractional places, each texel about two pixels wide, as a play frame's
// terrain tiles are in the 640 x 480 window: the software renderer pays for
// every small quad's set-up and ragged edges, so this floor holds the cost of
// the picture's own quad count. With --idle it draws and swaps nothing: it
// only wakes 60 times a second to take window events while OpenAL's default
// device loops a tone, as the game at rest does with its tune. Prints the
// frames drawn and the rate.
#include <AL/al.h>
#include <AL/alc.h>
#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Fills `amount` windows with quads, the last one cut short to its fraction.
void Fill(float amount, int w, int h, bool textured) {
    if (textured) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glBegin(GL_QUADS);
    for (float left = amount; left > 0; left -= 1) {
        float part = left < 1 ? left : 1;
        float x1 = (float)w * part;
        glColor4f(0.6f, 0.6f, 0.6f, 0.75f);
        glTexCoord2f(0, 0);
        glVertex2f(0, 0);
        glTexCoord2f(part * 0.7f, 0);
        glVertex2f(x1, 0);
        glTexCoord2f(part * 0.7f, 0.7f);
        glVertex2f(x1, (float)h);
        glTexCoord2f(0, 0.7f);
        glVertex2f(0, (float)h);
    }
    glEnd();
}

// The textured fill past the first window as `count` equal squares spread
// over the window by a fixed pseudo-random walk, the same every frame.
void FillSprites(float amount, int count, int w, int h) {
    Fill(amount < 1 ? amount : 1, w, h, true);
    float rest = amount - 1;
    if (rest <= 0 || count <= 0) return;
    float side = std::sqrt(rest * (float)w * (float)h / (float)count);
    float reach = side / 2.1f / 1024.0f;
    unsigned seed = 12345;
    auto next = [&seed](float range) {
        seed = seed * 1664525u + 1013904223u;
        return (float)(seed >> 8) / 16777216.0f * range;
    };
    glBegin(GL_QUADS);
    for (int i = 0; i < count; ++i) {
        float x = next((float)w - side), y = next((float)h - side);
        float u = next(1 - reach), v = next(1 - reach);
        glColor4f(0.6f, 0.6f, 0.6f, 0.75f);
        glTexCoord2f(u, v);
        glVertex2f(x, y);
        glTexCoord2f(u + reach, v);
        glVertex2f(x + side, y);
        glTexCoord2f(u + reach, v + reach);
        glVertex2f(x + side, y + side);
        glTexCoord2f(u, v + reach);
        glVertex2f(x, y + side);
    }
    glEnd();
}

// Sleeps until GLFW's clock reads `when`; false when that has passed already.
bool WaitUntil(double when) {
    double delay = when - glfwGetTime();
    if (delay <= 0) return false;
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    return true;
}

// A second of a stereo tone, looped on OpenAL's default device.
struct Tone {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint buffer = 0, source = 0;

    void Start() {
        device = alcOpenDevice(nullptr);
        context = device ? alcCreateContext(device, nullptr) : nullptr;
        if (!context || !alcMakeContextCurrent(context)) return;
        std::vector<short> pcm(44100 * 2);
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (short)((int)(i * 37 % 2000) - 1000);
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_STEREO16, pcm.data(), (ALsizei)(pcm.size() * sizeof(short)), 44100);
        alGenSources(1, &source);
        alSourcei(source, AL_BUFFER, (ALint)buffer);
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcePlay(source);
    }

    void Stop() {
        if (context) {
            alSourceStop(source);
            alDeleteSources(1, &source);
            alDeleteBuffers(1, &buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

}  // namespace

int main(int argc, char** argv) {
    float plain = 1.2f, textured = 1.5f, seconds = 10;
    int sprites = 0;
    bool idle = false, fullscreen = false;
    for (int i = 1; i < argc; ++i) {
        bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "--plain") && more) {
            plain = (float)std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--textured") && more) {
            textured = (float)std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--sprites") && more) {
            sprites = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--seconds") && more) {
            seconds = (float)std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--idle")) {
            idle = true;
        } else if (!std::strcmp(argv[i], "--fullscreen")) {
            fullscreen = true;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--plain N] [--textured N] [--sprites Q] [--idle] [--seconds S] [--fullscreen]\n",
                         argv[0]);
            return 2;
        }
    }
    if (!glfwInit()) {
        std::fprintf(stderr, "floor-program: no display\n");
        return 1;
    }
    // The game's window: double-buffered, 8-bit colour, no depth, alpha or stencil.
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    GLFWmonitor* monitor = fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    int w = mode ? mode->width : 640, h = mode ? mode->height : 480;
    GLFWwindow* window = glfwCreateWindow(w, h, "Bramblewick Run", monitor, nullptr);
    if (!window) {
        std::fprintf(stderr, "floor-program: cannot open a window\n");
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    // A 1024 x 1024 opaque texture, the size of one backdrop frame.
    const int side = 1024;
    std::vector<unsigned char> pixels((size_t)side * side * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (unsigned char)(i * 2654435761u >> 24);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, side, side, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const double period = 1.0 / 60;
    double start = glfwGetTime(), next = start;
    long frames = 0;
    Tone tone;
    if (idle) tone.Start();
    while (glfwGetTime() - start < seconds && !glfwWindowShouldClose(window)) {
        next += period;
        if (idle) {
            if (!WaitUntil(next)) next = glfwGetTime();
            glfwPollEvents();
            continue;
        }
        glfwGetFramebufferSize(window, &w, &h);
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, w, h, 0, -1, 1);
        Fill(plain, w, h, false);
        if (sprites > 0) {
            FillSprites(textured, sprites, w, h);
        } else {
            Fill(textured, w, h, true);
        }
        glfwSwapBuffers(window);
        ++frames;
        if (!WaitUntil(next)) next = glfwGetTime();
        glfwPollEvents();
    }
    tone.Stop();
    double elapsed = glfwGetTime() - start;
    std::printf("frames %ld fps %.1f\n", frames, elapsed > 0 ? (double)frames / elapsed : 0.0);
    glfwTerminate();
    return 0;
}
