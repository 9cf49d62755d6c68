// The page's DOM one-liners, shared by its rooms: a button, a paragraph, a
// notice that hides when empty, a room's markup, a download, the clipboard,
// the page's texts in its language.
import { t } from '../model/texts.js';

// A button of text (and an accessible name, where it needs one beside its
// text) that calls onClick.
export function button(text, label, onClick) {
  const element = document.createElement('button');
  element.type = 'button';
  element.textContent = text;
  if (label) element.setAttribute('aria-label', label);
  if (onClick) element.addEventListener('click', onClick);
  return element;
}

export function paragraph(text, className) {
  const p = document.createElement('p');
  p.textContent = text;
  if (className) p.className = className;
  return p;
}

// A notice: its text, hidden while it has none.
export function announce(element, text) {
  element.textContent = text;
  element.hidden = !text;
}

// A room's own markup, drawn into container: markup is the room's own
// constant, never outside input; its texts are the page's, in the page's
// language (say), as applyTexts puts them into the page.
export function drawMarkup(container, markup, say) {
  container.innerHTML = markup;
  for (const element of container.querySelectorAll('[data-text]')) element.textContent = say(element.dataset.text);
  for (const element of container.querySelectorAll('[data-html]')) element.innerHTML = say(element.dataset.html);
  for (const element of container.querySelectorAll('[data-label]')) {
    element.setAttribute('aria-label', say(element.dataset.label));
  }
}

// A file name that may break after _ and . alone, never inside a word.
export function breakableName(name) {
  const cell = document.createDocumentFragment();
  for (const part of name.split(/(?<=[_.])/)) {
    cell.append(part, document.createElement('wbr'));
  }
  return cell;
}

// A download, made when it is asked for: a link to url, clicked.
export function offer(name, url) {
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
}

// bytes downloaded as a file of that name, as they are.
export function download(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  offer(name, url);
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// Puts text on the clipboard; false where the browser would not.
export async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    // Without the Clipboard API: a selection of a hidden copy, copied.
    const area = document.createElement('textarea');
    area.value = text;
    area.className = 'visually-hidden';
    document.body.append(area);
    area.select();
    const done = document.execCommand('copy');
    area.remove();
    return done;
  }
}

// Puts the language's texts into the page under root, and its lang.
export function applyTexts(root, language) {
  root.documentElement.lang = language;
  root.title = t(language, 'title');
  for (const element of root.querySelectorAll('[data-text]')) {
    element.textContent = t(language, element.dataset.text);
  }
  for (const element of root.querySelectorAll('[data-html]')) {
    element.innerHTML = t(language, element.dataset.html);
  }
  for (const element of root.querySelectorAll('[data-label]')) {
    element.setAttribute('aria-label', t(language, element.dataset.label));
  }
}
