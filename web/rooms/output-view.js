// The console's view of standard output: it draws only the lines on screen
// (and a few around them), so that a dump of millions of lines costs what
// thirteen lines cost. The output stays bytes, in blocks; each line drawn
// is decoded from them when it comes into view.
import { lineBytes } from '../model/output-index.js';

// A browser draws no element taller than some millions of pixels; past
// this height the view scrolls over the lines in proportion.
const TALLEST = 4e6;
const OVERSCAN = 20;

// The first and last line to draw for a scroll position, and where the
// first one stands. count lines of lineHeight pixels in a view of height
// pixels whose scrolled height is at most tallest.
export function visibleRange(scrollTop, height, lineHeight, count, tallest = TALLEST) {
  const full = count * lineHeight;
  const shown = Math.ceil(height / lineHeight) + 1;
  let first;
  let top;
  if (full <= tallest) {
    first = Math.max(0, Math.floor(scrollTop / lineHeight) - OVERSCAN);
    top = first * lineHeight;
  } else {
    const scrollable = Math.max(1, tallest - height);
    const at = (Math.min(scrollTop, scrollable) / scrollable) * Math.max(0, count - shown + 1);
    first = Math.max(0, Math.floor(at) - OVERSCAN);
    top = scrollTop - (at - first) * lineHeight;
  }
  const last = Math.min(count, first + shown + 2 * OVERSCAN);
  return { first, last, top, height: Math.min(full, tallest) };
}

// The scroll position that puts line at the top of the view.
export function scrollTopOf(line, height, lineHeight, count, tallest = TALLEST) {
  const full = count * lineHeight;
  if (full <= tallest) return line * lineHeight;
  const shown = Math.ceil(height / lineHeight) + 1;
  return (line / Math.max(1, count - shown + 1)) * Math.max(1, tallest - height);
}

// What a line shows: its text, with the soft hyphen (0xF0 of the home code
// page) drawn as the short hyphen that the console's font drew, since a
// browser gives it no width at all and the columns would shift.
const decoder = new TextDecoder('utf-8');
export function shownText(bytes) {
  return decoder.decode(bytes).replaceAll('\u00ad', '\u2010');
}

// element: the focusable region. Returns { show(output, index),
// scrollToLine(line), visibleLines(), setMarks(marks), onPoint(fn) }. A mark is { line, column, length, kind }: a box drawn over
// those characters, of class "mark-KIND"; onPoint's fn gets the line and
// column of a click.
export function createOutputView(element) {
  element.replaceChildren();
  const spacer = document.createElement('div');
  spacer.className = 'spacer';
  const layer = document.createElement('div');
  layer.className = 'layer';
  const marksLayer = document.createElement('div');
  marksLayer.className = 'marks';
  marksLayer.setAttribute('aria-hidden', 'true');
  const lines = document.createElement('pre');
  lines.className = 'lines';
  layer.append(marksLayer, lines);
  element.append(spacer, layer);
  let output = null;
  let index = null;
  let lineHeight = 0;
  let charWidth = 0;
  let drawn = '';
  let frame = 0;
  let first = 0;
  let marks = [];

  // A line's height as laid out, over a hundred lines: an engine may round
  // each line box (WebKit does), which the computed line-height leaves out.
  const measure = () => {
    const block = document.createElement('div');
    block.textContent = `${'0\n'.repeat(99)}0`;
    lines.append(block);
    lineHeight = block.getBoundingClientRect().height / 100 || 18;
    block.remove();
    const probe = document.createElement('span');
    probe.textContent = '0'.repeat(50);
    lines.append(probe);
    charWidth = probe.getBoundingClientRect().width / 50 || 8;
    probe.remove();
  };

  function drawMarks() {
    const boxes = [];
    for (const mark of marks) {
      const box = document.createElement('div');
      box.className = `mark mark-${mark.kind}`;
      box.dataset.line = mark.line;
      box.dataset.column = mark.column;
      box.style.top = `${(mark.line - first) * lineHeight}px`;
      box.style.left = `${mark.column * charWidth}px`;
      box.style.width = `${mark.length * charWidth}px`;
      box.style.height = `${lineHeight}px`;
      boxes.push(box);
    }
    marksLayer.replaceChildren(...boxes);
  }

  function draw() {
    frame = 0;
    if (!index) return;
    if (!lineHeight) measure();
    const range = visibleRange(element.scrollTop, element.clientHeight, lineHeight, index.lineCount);
    spacer.style.height = `${range.height}px`;
    const key = `${range.first}:${range.last}`;
    layer.style.transform = `translateY(${range.top}px)`;
    if (key === drawn) return;
    drawn = key;
    first = range.first;
    const texts = [];
    for (let i = range.first; i < range.last; i++) texts.push(shownText(lineBytes(output, index, i)));
    lines.textContent = texts.join('\n');
    drawMarks();
  }
  const schedule = () => {
    if (!frame) frame = requestAnimationFrame(draw);
  };
  element.addEventListener('scroll', schedule, { passive: true });
  // Measured anew where the lines' metrics may have changed: a resize, and
  // the console's font coming into use (lines drawn before it was loaded
  // had the fallback's, and marks and clicks would keep them).
  const remeasure = () => {
    lineHeight = 0;
    charWidth = 0;
    drawn = '';
    schedule();
  };
  window.addEventListener('resize', remeasure);
  document.fonts?.addEventListener?.('loadingdone', remeasure);

  // Ctrl+A (Cmd+A) within the output selects the output alone: the lines
  // drawn, which Copy and Save complete for the whole.
  element.addEventListener('keydown', (event) => {
    if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'a') {
      event.preventDefault();
      getSelection().selectAllChildren(lines);
    }
  });

  let pointed = null;
  lines.addEventListener('click', (event) => {
    if (!pointed || !index) return;
    if (!lineHeight || !charWidth) measure();
    const box = lines.getBoundingClientRect();
    const line = first + Math.floor((event.clientY - box.top) / lineHeight);
    const column = Math.floor((event.clientX - box.left) / charWidth);
    if (line < index.lineCount) pointed(line, column);
  });

  return {
    onPoint(fn) {
      pointed = fn;
    },
    setMarks(newMarks) {
      marks = newMarks;
      if (!charWidth) measure();
      drawMarks();
    },
    // The first and last line on screen.
    visibleLines() {
      if (!index) return [0, 0];
      if (!lineHeight) measure();
      const range = visibleRange(element.scrollTop, element.clientHeight, lineHeight, index.lineCount);
      const top = range.first + Math.max(0, Math.round((element.scrollTop - range.top) / lineHeight));
      return [top, top + Math.floor(element.clientHeight / lineHeight) - 1];
    },
    show(newOutput, newIndex) {
      output = newOutput;
      index = newIndex;
      drawn = '';
      marks = [];
      spacer.style.width = `${index.widest + 1}ch`;
      element.scrollTop = 0;
      element.scrollLeft = 0;
      draw();
    },
    scrollToLine(line) {
      if (!lineHeight) measure();
      element.scrollTop = scrollTopOf(line, element.clientHeight, lineHeight, index.lineCount);
      draw();
    },
  };
}
