// The floor for the start-up and memory figures: the least a program can do
// to show frames the way the game does. It opens the same kind of window and
// OpenGL context (2.1 compatibility, double-buffered, 8 bits a channel, no
// vsync), clears it, shows it, says "first frame shown" on its output (as
// `korvane --benchmark-frames` does) and exits; process_bench times both from
// the outside.
//
//   startup_floor                         one empty frame
//   startup_floor --frames N --font FILE SIZE SHEET.png...
//       the images the game holds at its menu: each PNG decoded with
//       SDL_image and uploaded as a texture, and the font's printable glyphs
//       rendered with SDL_ttf into one 512-pixel-wide sheet; then N frames,
//       each drawing every texture once over the screen.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Options {
    int frames = 1;
    std::string font;
    int fontSize = 0;
    std::vector<std::string> sheets;
};

[[noreturn]] void die(const std::string& why)
{
    std::fprintf(stderr, "startup_floor: %s\n", why.c_str());
    std::exit(1);
}

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--frames" && i + 1 < argc)
            options.frames = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--font" && i + 2 < argc) {
            options.font = argv[++i];
            options.fontSize = std::atoi(argv[++i]);
        } else if (!argument.empty() && argument[0] != '-')
            options.sheets.push_back(argument);
        else
            die("unknown option " + argument);
    }
    return options;
}

GLuint upload(const SDL_Surface* rgba)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Four-byte pixels: SDL's rows are never padded.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    return texture;
}

GLuint loadSheet(const std::string& path)
{
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        die("could not load " + path + ": " + IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        die("could not convert " + path);
    const GLuint texture = upload(rgba);
    SDL_FreeSurface(rgba);
    return texture;
}

// Every printable glyph, packed row by row into a sheet 512 pixels wide and a
// power of two high.
GLuint renderFont(const std::string& path, int size)
{
    if (TTF_Init() != 0)
        die(TTF_GetError());
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font)
        die("could not open " + path + ": " + TTF_GetError());
    constexpr int width = 512;
    std::vector<SDL_Surface*> glyphs;
    std::vector<SDL_Rect> places;
    int x = 0, y = 0, rowHeight = 0;
    for (char code = 32; code <= 126; ++code) {
        const char text[2] = {code, '\0'};
        SDL_Surface* glyph = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
        const int w = glyph ? glyph->w : 0, h = glyph ? glyph->h : 0;
        if (x + w + 1 > width) {
            x = 0;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        glyphs.push_back(glyph);
        places.push_back({x, y, w, h});
        x += w + 1;
        rowHeight = std::max(rowHeight, h);
    }
    TTF_CloseFont(font);
    int height = 1;
    while (height < y + rowHeight)
        height *= 2;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!sheet)
        die(SDL_GetError());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (!glyphs[i])
            continue;
        SDL_SetSurfaceBlendMode(glyphs[i], SDL_BLENDMODE_NONE);
        SDL_BlitSurface(glyphs[i], nullptr, sheet, &places[i]);
        SDL_FreeSurface(glyphs[i]);
    }
    const GLuint texture = upload(sheet);
    SDL_FreeSurface(sheet);
    return texture;
}

// The least a shader path can do: one program that shows a texel, and one
// buffer holding the corners of the whole screen.
void setUpDrawing()
{
    const char* vertex = "#version 120\nattribute vec2 corner; varying vec2 at;\n"
                         "void main() { at = vec2(corner.x + 1.0, 1.0 - corner.y) * 0.5;"
                         " gl_Position = vec4(corner, 0.0, 1.0); }\n";
    const char* fragment = "#version 120\nuniform sampler2D picture; varying vec2 at;\n"
                           "void main() { gl_FragColor = texture2D(picture, at); }\n";
    const GLuint program = glCreateProgram();
    for (auto [kind, source] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    glBindAttribLocation(program, 0, "corner");
    glLinkProgram(program);
    glUseProgram(program);
    const float corners[] = {-1, 1, 1, 1, -1, -1, 1, -1};
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
}

void drawEach(const std::vector<GLuint>& textures)
{
    glClear(GL_COLOR_BUFFER_BIT);
    for (GLuint texture : textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_VIDEO) != 0)
        die(SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("startup floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
        die(SDL_GetError());
    SDL_GL_SetSwapInterval(0);
    std::vector<GLuint> textures;
    for (const std::string& sheet : options.sheets)
        textures.push_back(loadSheet(sheet));
    if (!options.font.empty())
        textures.push_back(renderFont(options.font, options.fontSize));
    if (!textures.empty()) {
        setUpDrawing();
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glClearColor(0, 0, 0, 0);
    for (int frame = 0; frame < options.frames; ++frame) {
        SDL_PumpEvents();
        drawEach(textures);
        SDL_GL_SwapWindow(window);
        glFinish(); // as the game finishes each benchmark frame
        if (frame == 0) {
            std::puts("first frame shown");
            std::fflush(stdout);
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    if (!options.font.empty())
        TTF_Quit();
    SDL_Quit();
    return 0;
}
