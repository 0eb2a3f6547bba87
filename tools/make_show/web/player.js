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

    function bytesOf(id) {
        const text = atob(document.getElementById(id).textContent.trim());
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
        return bytes;
    }

    // The frames travel gzipped; the browser unpacks them.
    const unpacked = new Blob([bytesOf('frames')]).stream()
        .pipeThrough(new DecompressionStream('gzip'));
    const frames = new Uint8Array(await new Response(unpacked).arrayBuffer());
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

    function frameText(k) {
        const lines = [];
        for (let r = 0; r < rows; ++r) {
            const at = k * frameBytes + r * lineBytes;
            // Each byte is one character, the byte's own code point (as the page's first
            // frame is written).
            lines.push(String.fromCharCode(...frames.subarray(at, at + columns)));
        }
        return lines.join('\n');
    }

    let shown = -1;
    function show(k) {
        if (k === shown) return;
        grid.textContent = k < 0 ? closing + kPrompt : frameText(k);
        shown = k;
    }

    // Whole cells scaled to fit the window, the grid and the status line below it.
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

    // The state: 'ready' (before the first key), 'starting' (until the music is read),
    // 'playing', 'paused' or 'ended'.
    let state = 'ready';
    // The output latency, where the browser reports one: an audio context's, from the sound
    // leaving the browser to its being heard (a Bluetooth headset's, say). Its base latency is
    // the context's own processing, not the media element's: left out.
    let latency = 0;
    let context = null;
    // When the frames outlast the music, a clock of our own takes over at its end.
    let overrunFrom = null;  // the moment the music ended, while the pictures go on
    let overrunAt = 0;       // how far past the music's end a pause left the pictures

    function heardPosition() {
        if (audio.ended && framesEnd > audio.duration) {
            if (state === 'playing') {
                if (overrunFrom === null) overrunFrom = performance.now() - overrunAt * 1000;
                overrunAt = (performance.now() - overrunFrom) / 1000;
            }
            return audio.duration + overrunAt;
        }
        return audio.currentTime - latency;
    }

    function finished() {
        return audio.ended && (framesEnd <= audio.duration || heardPosition() >= framesEnd);
    }

    function tick() {
        if (state === 'playing' || state === 'paused') {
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

    function seekTo(seconds) {
        const end = Number.isFinite(audio.duration) ? audio.duration : Infinity;
        overrunFrom = null;
        overrunAt = Math.max(0, seconds - end);
        audio.currentTime = Math.min(Math.max(seconds, 0), end);
    }

    function play() {
        overrunFrom = null;
        state = 'playing';
        status.textContent = '';
        if (!audio.ended) audio.play();
    }

    function pause() {
        state = 'paused';
        audio.pause();
        status.textContent = 'Paused: space to go on';
    }

    async function start() {
        if (context === null && window.AudioContext) {
            context = new AudioContext();
            latency = context.outputLatency || 0;
        }
        state = 'starting';
        await musicReady;
        seekTo(0);
        play();
    }

    document.addEventListener('keydown', (event) => {
        if (event.ctrlKey || event.altKey || event.metaKey || state === 'starting') return;
        if (state === 'ready' || state === 'ended') {
            event.preventDefault();
            start();
            return;
        }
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
            default:
                return;
        }
        event.preventDefault();
    });

    // A tap starts the show, and then pauses and resumes it; a mouse only starts it, so that
    // it can select text in the grid.
    document.addEventListener('pointerdown', (event) => {
        if (state === 'ready' || state === 'ended') start();
        else if (event.pointerType === 'touch') {
            if (state === 'playing') pause(); else play();
        }
    });

    // The latency known only once the sound is going.
    audio.addEventListener('playing', () => {
        if (context) latency = context.outputLatency || 0;
    });

    show(0);
    fit();
    addEventListener('resize', fit);
    status.textContent = 'Press any key or tap to start';
    requestAnimationFrame(tick);
})();
