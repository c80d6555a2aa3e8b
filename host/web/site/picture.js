// The picture on the page: the program's 640 x 350 pixels as they came, shown
// on the canvas in the device's own pixels whenever the picture or the size
// of the canvas's place changes, and only then.
'use strict';
window.kelmoranditePicture = (() => {
const screen = document.getElementById('screen');
const shown = screen.getContext('2d', {alpha: false});
const source = document.createElement('canvas');
[source.width, source.height] = [640, 350];
const multiple = document.createElement('canvas');
let image = null, choice = 'sharp', painted = false, frameTaken = false, behind = false;

// How many times 640 x 480 the canvas holds whole; 0 when not once.
const wholeScale = () => Math.min(Math.floor(screen.width / 640), Math.floor(screen.height / 480));

function show() {
  // Scaled once a display frame at most: a replay paints faster than that,
  // and the frame's last picture is the one seen.
  if (!frameTaken) {
    frameTaken = true;
    requestAnimationFrame(() => {
      frameTaken = false;
      if (behind) show();
    });
  }
  behind = false;
  const {width, height} = screen;
  if (choice === 'sharp') {
    // Each pixel a whole number of times, then a linear filter to the exact
    // size: every pixel within a device pixel of the same size, each edge
    // softened by one device pixel at most.
    const across = 640 * Math.max(1, Math.floor(width / 640)), down = 350 * Math.max(1, Math.floor(height / 350));
    if (multiple.width !== across || multiple.height !== down) [multiple.width, multiple.height] = [across, down];
    const context = multiple.getContext('2d', {alpha: false});
    context.imageSmoothingEnabled = false;
    context.drawImage(source, 0, 0, across, down);
    shown.imageSmoothingEnabled = true;
    shown.drawImage(multiple, 0, 0, width, height);
    return;
  }
  // integer: the whole multiple, with black bars; nearest (and integer on a
  // canvas too small for it): all of the canvas.
  const scale = choice === 'integer' ? wholeScale() : 0;
  const [w, h] = scale ? [640 * scale, 480 * scale] : [width, height];
  shown.imageSmoothingEnabled = false;
  shown.drawImage(source, (width - w) >> 1, (height - h) >> 1, w, h);
}

// The canvas holds exactly the device pixels of its box, at any pixel ratio,
// so that nothing scales the picture after us.
const observer = new ResizeObserver(entries => {
  const entry = entries[entries.length - 1], box = entry.devicePixelContentBoxSize?.[0];
  const ratio = window.devicePixelRatio || 1;
  const width = box ? box.inlineSize : Math.round(entry.contentRect.width * ratio);
  const height = box ? box.blockSize : Math.round(entry.contentRect.height * ratio);
  if (width === screen.width && height === screen.height) return;
  // A new size clears the canvas.
  [screen.width, screen.height] = [width, height];
  if (painted) show();
});
try {
  observer.observe(screen, {box: 'device-pixel-content-box'});
} catch (error) {
  observer.observe(screen);
}

const choices = ['sharp', 'integer', 'nearest'];
return {
  source, choices,
  // One of `choices`; false, and the choice stays, for another word.
  choose(name) {
    if (!choices.includes(name)) return false;
    choice = name;
    // The old choice may have drawn where the new one leaves black.
    shown.fillRect(0, 0, screen.width, screen.height);
    if (painted) show();
    return true;
  },
  // 640 x 350 RGBA pixels from the program.
  paint(pixels) {
    image = image || new ImageData(640, 350);
    image.data.set(pixels);
    source.getContext('2d').putImageData(image, 0, 0);
    painted = true;
    if (frameTaken) behind = true;
    else show();
  },
  // The picture at 4:3, the largest whole multiple of 640 x 480 the canvas
  // holds (at least once), by nearest neighbour: Save picture's.
  atWholeScale() {
    const scale = Math.max(1, wholeScale()), picture = document.createElement('canvas');
    [picture.width, picture.height] = [640 * scale, 480 * scale];
    const context = picture.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(source, 0, 0, picture.width, picture.height);
    return picture;
  },
};
})();
