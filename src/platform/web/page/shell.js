// The page around the game: "Tap to start" (browsers refuse sound before a touch, so that touch
// unlocks the audio and starts music asked for earlier), the cap on the drawing's pixel ratio, and the
// service worker that keeps the page playable offline.
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const start = document.getElementById("start");
  const startText = document.getElementById("start-text");
  let ready = false;

  function unlock() {
    // emscripten's OpenAL mixes through a WebAudio context, suspended until a gesture.
    try {
      if (typeof AL !== "undefined" && AL.currentCtx && AL.currentCtx.audioCtx) AL.currentCtx.audioCtx.resume();
    } catch (e) {}
    const music = window.Module.pageMusic;
    if (music && music.wanted && music.element && music.element.paused) music.element.play().catch(() => {});
  }

  function begin(event) {
    if (!ready) return;
    event.preventDefault();
    start.classList.add("hidden");
    unlock();
    document.getElementById("canvas").focus();
  }
  start.addEventListener("touchend", begin, {passive: false});
  start.addEventListener("click", begin);
  // A later touch or key unlocks too, should the browser have refused the first.
  for (const type of ["touchend", "mouseup", "keydown"]) window.addEventListener(type, unlock, {passive: true});

  window.Module = {
    canvas: document.getElementById("canvas"),
    // A phone at ratio 3 draws at 2: the frame rate matters more than the last third of the pixels.
    maxPixelRatio: Number(params.get("ratio")) || 2,
    onFirstFrame() {
      ready = true;
      startText.textContent = "Tap to start";
      if (params.has("autostart")) start.classList.add("hidden");
    },
    onFailure(message) {
      startText.textContent = "warpslide cannot start: " + message;
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };

  if ("serviceWorker" in navigator && location.protocol !== "file:" && !params.has("nocache")) {
    window.addEventListener("load", () => navigator.serviceWorker.register("sw.js").catch(() => {}));
  }
})();
