// The page for a touch screen: fingers on the picture go to the program
// (which makes gestures of them), a bar of buttons stands in for the keys,
// and a line of help says how to start.
'use strict';
(() => {
const picture = document.getElementById('screen');
const bar = document.getElementById('bar');
const hint = document.getElementById('hint');
// A replay takes no input.
const interactive = kelmorandite.mode !== 'replay';
let touched = false;

if (matchMedia('(pointer: coarse)').matches) hint.textContent = 'tap to start';
hint.hidden = !interactive;
for (const name of ['keydown', 'pointerdown']) addEventListener(name, () => { hint.hidden = true; }, true);

// Entries of the program's queue: what, a pointer's id or a value, x, y, time.
const send = entry => kelmorandite.status === null && window.Module && Module.touchInput && Module.touchInput.push(entry);
const phases = {pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 3};
for (const name in phases) {
  picture.addEventListener(name, event => {
    if (event.pointerType === 'mouse' || !interactive) return;
    // No mouse events follow, so the desktop's click never takes the mouse.
    event.preventDefault();
    if (name === 'pointerdown') {
      picture.setPointerCapture(event.pointerId);
      if (!touched) {
        touched = true;
        document.documentElement.classList.add('touch');
        placeBar();
      }
    }
    send([phases[name], event.pointerId, event.clientX, event.clientY, event.timeStamp]);
  });
}
['next', 'previous', 'quit'].forEach((id, key) =>
  document.getElementById(id).addEventListener('click', () => send([4, key, 0, 0, 0])));
const pan = document.getElementById('pan');
pan.addEventListener('click', () => {
  const on = pan.getAttribute('aria-pressed') !== 'true';
  pan.setAttribute('aria-pressed', on);
  send([5, on ? 1 : 0, 0, 0, 0]);
});

// Under the picture, else beside it, else over its bottom edge.
function placeBar() {
  if (!touched) return;
  const box = picture.getBoundingClientRect();
  for (const place of ['under', 'beside', 'over']) {
    bar.dataset.place = place;
    bar.style.top = place === 'under' ? `${box.bottom}px` : place === 'beside' ? `${box.top}px` : '';
    bar.style.left = place === 'beside' ? `${box.right}px` : '';
    bar.style.bottom = place === 'over' ? `${innerHeight - box.bottom}px` : '';
    const placed = bar.getBoundingClientRect();
    if (placed.bottom <= innerHeight && placed.right <= innerWidth) return;
  }
}
new ResizeObserver(placeBar).observe(picture);
addEventListener('resize', placeBar);

// A phone shows the picture best held sideways; where it may not turn, it stays.
document.addEventListener('fullscreenchange', () => {
  const orientation = window.screen.orientation;
  if (touched && document.fullscreenElement && orientation && orientation.lock) orientation.lock('landscape').catch(() => {});
});
})();
