// Signs a person in on the consent page of an assistant connection, then reloads it so the page can show
// who is signed in and offer "Allow".
(() => {
  const form = document.getElementById('signin');
  if (!form) return;
  const team = form.dataset.team === '1';
  const field = (name) => form.elements.namedItem(name);
  const button = form.querySelector('button');
  const message = form.querySelector('.msg');
  const toggle = document.getElementById('new');
  let making = false;

  if (!team && toggle) {
    toggle.addEventListener('click', (event) => {
      event.preventDefault();
      making = !making;
      for (const name of ['name', 'phone']) {
        const input = field(name);
        if (input) input.hidden = !making;
      }
      button.textContent = making ? 'Make my account' : 'Sign in';
      toggle.textContent = making ? 'I have an account' : 'New here? Make an account';
    });
  }

  const value = (name) => {
    const input = field(name);
    return input ? input.value.trim() : '';
  };

  const showError = (text) => {
    message.textContent = '';
    const box = document.createElement('div');
    box.className = 'err';
    box.textContent = text;
    message.appendChild(box);
  };

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const password = field('password') ? field('password').value : '';
    let url;
    let body;
    const headers = { 'Content-Type': 'application/json' };
    if (team) {
      url = '/api/_staff_login';
      body = { email: value('email'), password };
      headers['X-Key'] = '';
    } else if (making) {
      url = '/api/_customer/signup';
      body = { name: value('name'), email: value('email'), phone: value('phone'), password };
      headers['X-Visitor'] = '1';
    } else {
      url = '/api/_customer/login';
      body = { email: value('email'), password };
      headers['X-Visitor'] = '1';
    }
    button.disabled = true;
    try {
      const answer = await fetch(url, {
        method: 'POST',
        headers,
        body: JSON.stringify(body),
        credentials: 'same-origin',
      });
      if (answer.ok) {
        location.reload();
        return;
      }
      let data = null;
      try {
        data = await answer.json();
      } catch (_) {
        data = null;
      }
      const error = data && data.error;
      if (typeof error === 'string') showError(error);
      else if (error && typeof error.message === 'string') showError(error.message);
      else showError('That didn’t work. Please try again.');
    } catch (_) {
      showError('That didn’t work. Please try again.');
    } finally {
      button.disabled = false;
    }
  });
})();
