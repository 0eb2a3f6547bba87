'use strict';
// Plays the show held in this page: each frame at its moment in the music as it is heard.
(async () => {
    const grid = document.getElementById('grid');
    const status = document.getElementById('status');
    const format = grid.dataset;
    const columns = Number(format.columns);
    const rows = Number(format.rows);
    const lineBytes = Number(format.lineBytes);
    const frameBytes = rows * lineBytes;
    const framesPerSecond = Number(format.periodFrames) / Number(format.periodSeconds);
    const closing = document.getElementById('closing').content.textContent;
    const kPrompt = 'Press any key to continue . . .';
    // Each of the page's lines fits the grid's 80 columns.
    const kStartLine = 'Press any key or tap to start';
    const kPausedLine = 'Paused: space to go on';
    const kRefusedLine = 'The browser did not let the music play: press a key or tap to try again';
    const kNoUnpackingLine =
        'This browser cannot unpack the show (no DecompressionStream): try a newer one';

    // Whole cells scaled to fit the window, the grid and the status line below it. The grid
    // holds the first frame from the start, as the page was written.
    let cell = null;
    function fit() {
        if (cell === null) {
            const box = grid.getBoundingClientRect();
            const size = parseFloat(getComputedStyle(document.body).fontSize);
            cell = {width: box.width / columns / size, height: box.height / rows / size};
        }
        const size = Math.min(innerWidth / (columns * cell.width),
                              innerHeight / ((rows + 1) * cell.height));
        document.body.style.fontSize = `${Math.floor(size * 100) / 100}px`;
    }
    fit();
    addEventListener('resize', fit);

    function bytesOf(id) {
        const text = atob(document.getElementById(id).textContent.trim());
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
        return bytes;
    }

    // The frames travel gzipped; the browser unpacks them.
    if (typeof DecompressionStream !== 'function') {
        status.textContent = kNoUnpackingLine;
        return;
    }
    async function unpack(id) {
        const unpacked = new Blob([bytesOf(id)]).stream()
            .pipeThrough(new DecompressionStream('gzip'));
        return new Uint8Array(await new Response(unpacked).arrayBuffer());
    }
    const frames = await unpack('frames');
    // A show in colour has a colour a cell of every frame: red, green and blue bytes.
    const colours = document.getElementById('colours') === null ? null : await unpack('colours');
    const count = Math.floor(frames.length / frameBytes);
    const framesEnd = count / framesPerSecond;

    const audio = document.getElementById('player');
    // The music comes after this script in the page: read once the page is all there.
    const musicReady = new Promise((resolve) => {
        const load = () => {
            audio.src = URL.createObjectURL(new Blob([bytesOf('music')], {type: 'audio/mpeg'}));
            resolve();
        };
        if (document.readyState === 'loading') {
            document.addEventListener('DOMContentLoaded', load);
        } else {
            load();
        }
    });

    // Each cell is one printable ASCII character: the page was written with every other byte
    // already a blank.
    function frameText(k) {
        const lines = [];
        for (let r = 0; r < rows; ++r) {
            const at = k * frameBytes + r * lineBytes;
            lines.push(String.fromCharCode(...frames.subarray(at, at + columns)));
        }
        return lines.join('\n');
    }

    // In colour, each cell is a span of its own, still text to select and copy; a frame changes
    // only the cells whose character or colour changed.
    let cells = null;
    function paintCells(k) {
        if (cells === null) {
            grid.textContent = '';
            cells = [];
            for (let r = 0; r < rows; ++r) {
                if (r > 0) grid.append('\n');
                for (let c = 0; c < columns; ++c) {
                    const span = document.createElement('span');
                    span.textContent = ' ';
                    grid.append(span);
                    cells.push({span, text: ' ', colour: ''});
                }
            }
        }
        for (let r = 0; r < rows; ++r) {
            for (let c = 0; c < columns; ++c) {
                const cell = cells[r * columns + c];
                const text = String.fromCharCode(frames[k * frameBytes + r * lineBytes + c]);
                const at = ((k * rows + r) * columns + c) * 3;
                const colour = `rgb(${colours[at]}, ${colours[at + 1]}, ${colours[at + 2]})`;
                if (cell.text !== text) cell.span.textContent = cell.text = text;
                if (cell.colour !== colour) cell.span.style.color = cell.colour = colour;
            }
        }
    }

    let shown = colours === null ? 0 : null;  // the page opens on the first frame, white
    function show(k) {
        if (k === shown) return;
        if (k >= 0 && colours !== null) {
            paintCells(k);
        } else {
            cells = null;
            grid.textContent = k < 0 ? closing + kPrompt : frameText(k);
        }
        shown = k;
    }
    show(0);

    // The state: 'ready' (before the first key), 'starting' (until the music is read),
    // 'playing', 'paused', 'refused' (the browser would not play the music: held until the
    // next key) or 'ended'.
    let state = 'ready';
    // When the frames outlast the music, a clock of our own takes over at its end.
    let overrunFrom = null;  // the moment the music ended, while the pictures go on
    let overrunAt = 0;       // how far past the music's end a pause left the pictures

    // The media element's position is that of the music as it is heard: the browser's media
    // clock counts what the sound device has played, its output latency included.
    function heardPosition() {
        if (audio.ended && framesEnd > audio.duration) {
            if (state === 'playing') {
                if (overrunFrom === null) overrunFrom = performance.now() - overrunAt * 1000;
                overrunAt = (performance.now() - overrunFrom) / 1000;
            }
            return audio.duration + overrunAt;
        }
        return audio.currentTime;
    }

    function finished() {
        return audio.ended && (framesEnd <= audio.duration || heardPosition() >= framesEnd);
    }

    function tick() {
        if (state === 'playing' || state === 'paused' || state === 'refused') {
            if (state === 'playing' && finished()) {
                state = 'ended';
                show(-1);
                status.textContent = '';
            } else {
                const k = Math.floor(heardPosition() * framesPerSecond);
                show(Math.min(Math.max(k, 0), count - 1));
            }
        }
        requestAnimationFrame(tick);
    }

    // The music goes (again); where the browser refuses, the page says so and waits for a key.
    function playMusic() {
        audio.play().catch((error) => {
            // A pause before the music started is no refusal.
            if (state !== 'playing' || error.name === 'AbortError') return;
            state = 'refused';
            status.textContent = kRefusedLine;
        });
    }

    function seekTo(seconds) {
        const end = Number.isFinite(audio.duration) ? audio.duration : Infinity;
        overrunFrom = null;
        overrunAt = Math.max(0, seconds - end);
        audio.currentTime = Math.min(Math.max(seconds, 0), end);
        // Back into the music from past its end, the music goes again.
        if (state === 'playing' && seconds < end && audio.paused) playMusic();
    }

    function play() {
        overrunFrom = null;
        state = 'playing';
        status.textContent = '';
        if (!audio.ended) playMusic();
    }

    function pause() {
        state = 'paused';
        audio.pause();
        status.textContent = kPausedLine;
    }

    async function start() {
        state = 'starting';
        await musicReady;
        seekTo(0);
        play();
    }

    // The page's own keys; a key that types a character, or Enter, starts the show too. Every
    // other key (Tab, F5, Escape, the browser's shortcuts) is the browser's.
    const kKeys = new Set([' ', 'ArrowLeft', 'ArrowRight', 'Home', 'f']);
    function startsShow(event) {
        return event.key.length === 1 || event.key === 'Enter' || kKeys.has(event.key);
    }

    document.addEventListener('keydown', (event) => {
        if (event.ctrlKey || event.altKey || event.metaKey) return;
        if (state === 'ready' || state === 'ended' || state === 'refused' ||
            state === 'starting') {
            if (!startsShow(event)) return;
            event.preventDefault();
            // A key held down repeats: only its first press starts.
            if (event.repeat || state === 'starting') return;
            if (state === 'refused') play(); else start();
            return;
        }
        if (!kKeys.has(event.key)) return;
        event.preventDefault();
        // Held down, only the arrows go on.
        if (event.repeat && event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
        switch (event.key) {
            case ' ':
                if (state === 'playing') pause(); else play();
                break;
            case 'ArrowLeft':
                seekTo(audio.currentTime + overrunAt - 5);
                break;
            case 'ArrowRight':
                seekTo(audio.currentTime + overrunAt + 5);
                break;
            case 'Home':
                seekTo(0);
                break;
            case 'f':
                if (document.fullscreenElement) document.exitFullscreen();
                else document.documentElement.requestFullscreen();
                break;
        }
    });

    // A tap starts the show, and then pauses and resumes it; a mouse only starts it (or tries
    // again where the browser refused the music), so that it can select text in the grid.
    document.addEventListener('pointerdown', (event) => {
        if (state === 'ready' || state === 'ended') start();
        else if (state === 'refused') play();
        else if (event.pointerType === 'touch' && state !== 'starting') {
            if (state === 'playing') pause(); else play();
        }
    });

    status.textContent = kStartLine;
    requestAnimationFrame(tick);
})();
